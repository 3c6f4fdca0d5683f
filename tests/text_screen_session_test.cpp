// Full-screen programs on the text screen: vim and nano run on a pseudo-terminal whose output
// feeds the screen and whose queries the screen answers; keys typed as the window sends them
// edit and save a file, and the screen shows the editor while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/screenhost/pty_process.h"
#include "platform/screenhost/text_screen.h"

namespace raydeck::screenhost {
namespace {

namespace fs = std::filesystem;

// A text screen fed by one program, as the window runs it.
class Session {
 public:
  explicit Session(PtyOptions options)
      : process_(std::move(options), [this](std::string_view chunk) { feed(chunk); }, nullptr) {}

  // Waits (at most 10 s) until some row of the screen satisfies `test`.
  bool waitForRow(const std::function<bool(const std::string&)>& test) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      for (int row = 0; row < TextScreen::kRows; ++row)
        if (test(screen_.rowText(row))) return true;
      return false;
    });
  }
  bool waitForText(const std::string& text) {
    return waitForRow([&](const std::string& row) { return row.find(text) != std::string::npos; });
  }
  void type(std::string_view text) {
    std::string bytes;
    {
      std::lock_guard lock(mutex_);
      bytes = screen_.textInput(text);
    }
    process_.send(bytes);
  }
  void press(TextKey key, bool ctrl = false) {
    std::string bytes;
    {
      std::lock_guard lock(mutex_);
      bytes = screen_.keyInput(key, false, ctrl, false);
    }
    process_.send(bytes);
  }
  PtyEnd wait() { return process_.wait(); }
  std::string dump() {
    std::lock_guard lock(mutex_);
    std::string text;
    for (int row = 0; row < TextScreen::kRows; ++row) text += screen_.rowText(row) + "\n";
    return text;
  }

 private:
  void feed(std::string_view chunk) {
    std::string answers;
    {
      std::lock_guard lock(mutex_);
      screen_.write(chunk);
      answers = screen_.takeAnswers();
    }
    if (!answers.empty()) process_.send(answers);
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  TextScreen screen_;
  PtyProcess process_;  // last: its reader stops before the screen goes
};

class Editors : public ::testing::Test {
 protected:
  fs::path folder = fs::temp_directory_path() / ("text-screen-editors-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }
  PtyOptions editor(std::vector<std::string> argv) {
    PtyOptions options;
    options.argv = std::move(argv);
    options.folder = folder;
    options.environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.string(), "LANG=C.UTF-8"};
    return options;
  }
  std::string read(const std::string& name) {
    std::ifstream in(folder / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(Editors, VimOpensAFileTakesTypedTextAndSavesIt) {
  if (!fs::exists("/usr/bin/vim")) GTEST_SKIP() << "vim is not installed";
  std::ofstream(folder / "scene.pov") << "sphere { 0, 1 }\n";
  Session vim(editor({"/usr/bin/vim", "-u", "NONE", "-N", "-i", "NONE", "+1", "scene.pov"}));
  ASSERT_TRUE(vim.waitForText("sphere { 0, 1 }")) << vim.dump();
  ASSERT_TRUE(vim.waitForRow([](const std::string& row) { return row == "~"; })) << vim.dump();  // full screen
  vim.type("Obox { 0, 1 }");
  vim.press(TextKey::Escape);
  ASSERT_TRUE(vim.waitForText("box { 0, 1 }")) << vim.dump();
  vim.type(":wq");
  vim.press(TextKey::Enter);
  EXPECT_EQ(vim.wait().status, 0);
  EXPECT_EQ(read("scene.pov"), "box { 0, 1 }\nsphere { 0, 1 }\n");
}

TEST_F(Editors, NanoEditsWithItsControlKeys) {
  if (!fs::exists("/usr/bin/nano") && !fs::exists("/bin/nano")) GTEST_SKIP() << "nano is not installed";
  std::ofstream(folder / "notes.txt") << "first\n";
  Session nano(editor({fs::exists("/usr/bin/nano") ? "/usr/bin/nano" : "/bin/nano", "--ignorercfiles", "notes.txt"}));
  ASSERT_TRUE(nano.waitForText("^X")) << nano.dump();  // its help lines at the bottom
  nano.press(TextKey::End, true);                       // Ctrl+End: the end of the file
  nano.type("second \u00e9");
  ASSERT_TRUE(nano.waitForText("second \u00e9")) << nano.dump();
  nano.type("\x0f");  // Ctrl+O: write out
  ASSERT_TRUE(nano.waitForText("File Name to Write")) << nano.dump();
  nano.press(TextKey::Enter);
  ASSERT_TRUE(nano.waitForText("Wrote")) << nano.dump();
  nano.type("\x18");  // Ctrl+X: leave
  EXPECT_EQ(nano.wait().status, 0);
  EXPECT_EQ(read("notes.txt"), "first\nsecond \u00e9\n");
}

}  // namespace
}  // namespace raydeck::screenhost
