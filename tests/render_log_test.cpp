// render.log: the last render's command line, whole output, exit status and duration, written
// whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/render_log.h"
#include "platform/platform.h"

namespace raydeck::launcher {
namespace {

namespace fs = std::filesystem;

class RenderLog : public ::testing::Test {
 protected:
  fs::path workspace = fs::temp_directory_path() / ("render-log-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(workspace); }
  void TearDown() override { fs::remove_all(workspace); }
  std::string read(const std::string& name = "render.log") const {
    std::ifstream in(workspace / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(RenderLog, HoldsTheCommandItsWholeOutputStatusAndDuration) {
  const std::string output = "Parsing...\r\nRendered 10 of 20 pixels (50%)\rRendered 20 of 20 pixels (100%)\r\nDone";
  writeRenderLog(workspace, {"povray +Iscene.pov +W320 +H240", output, 0, std::chrono::milliseconds(12345)});
  EXPECT_EQ(read(), "Command: povray +Iscene.pov +W320 +H240\nExit status: 0 (done)\nDuration: 12.345 s\n\n" + output + "\n");
  // The next render replaces it; no temporary is left beside it.
  writeRenderLog(workspace, {"povray +Ibad.pov", "File 'bad.pov' line 3: Parse Error\n", 1, std::chrono::milliseconds(40)});
  EXPECT_EQ(read(), "Command: povray +Ibad.pov\nExit status: 1 (failed)\nDuration: 0.040 s\n\nFile 'bad.pov' line 3: Parse Error\n");
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(workspace)) {
    ++entries;
    EXPECT_EQ(entry.path().filename(), "render.log");
  }
  EXPECT_EQ(entries, 1);
}

TEST(RenderLogText, SaysHowTheRenderEnded) {
  struct Case {
    int status;
    const char* says;
  };
  const Case cases[] = {{0, "Exit status: 0 (done)"},
                        {1, "Exit status: 1 (failed)"},
                        {2, "Exit status: 2 (stopped by the user)"},
                        {127, "Exit status: 127 (POV-Ray not found or not started)"},
                        {137, "Exit status: 137 (stopped by signal 9)"}};
  for (const Case& c : cases) {
    const std::string text = formatRenderLog({"povray", "", c.status, std::chrono::milliseconds(0)});
    EXPECT_NE(text.find(std::string(c.says) + "\n"), std::string::npos) << text;
  }
}

TEST_F(RenderLog, AFailedWriteLeavesTheOldLogWhole) {
  writeRenderLog(workspace, {"povray +Iold.pov", "old output\n", 0, std::chrono::milliseconds(1)});
  const std::string old = read();
  // The new log cannot be written (its temporary's name is taken by a folder): the old one stays.
  fs::create_directories(workspace / ".render.log.new" / "in the way");
  EXPECT_THROW(writeRenderLog(workspace, {"povray +Inew.pov", "new\n", 0, std::chrono::milliseconds(1)}), FileError);
  EXPECT_EQ(read(), old);
  // A workspace that is gone is a clear error, not a crash.
  try {
    writeRenderLog(workspace / "gone", {"povray", "", 0, std::chrono::milliseconds(1)});
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const FileError& error) {
    EXPECT_NE(error.file().find("render.log"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace raydeck::launcher
