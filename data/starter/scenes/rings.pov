// A chain of golden rings standing over a blue floor.
#version 3.7;
#include "starter.inc"

global_settings { assumed_gamma 1.0 }
camera { Starter_Camera }
Starter_Lights()
Starter_Sky()
Starter_Floor(rgb <0.2, 0.3, 0.55>, rgb <0.12, 0.18, 0.35>)

#declare Gold = texture {
  pigment { color rgb <0.85, 0.62, 0.2> }
  finish { ambient 0 diffuse 0.6 specular 0.7 roughness 0.02 metallic reflection 0.3 }
}
#for (I, 0, 4)
  torus { 0.55, 0.12
    rotate <90, 0, 0> rotate <0, 90 * mod(I, 2), 0>
    translate <-1.6 + 0.8 * I, 0.67, 0>
    texture { Gold }
  }
#end
