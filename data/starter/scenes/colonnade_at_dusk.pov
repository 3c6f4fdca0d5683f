// A row of columns in the evening light. Its host name is long: RAYDECK shows it by a DOS alias.
#version 3.7;
#include "starter.inc"

global_settings { assumed_gamma 1.0 }
camera { location <-5, 1.6, -5.5> look_at <0, 1.2, 0> angle 55 }
light_source { <-20, 6, 10> color rgb <1.0, 0.6, 0.35> }
light_source { <5, 8, -8> color rgb <0.2, 0.22, 0.35> shadowless }
sky_sphere {
  pigment { gradient y color_map { [0 color rgb <1.0, 0.55, 0.3>] [0.4 color rgb <0.3, 0.2, 0.45>] [1 color rgb <0.05, 0.05, 0.2>] } }
}
plane { y, 0 pigment { color rgb <0.55, 0.5, 0.45> } finish { diffuse 0.7 } }

#declare Column = union {
  cylinder { <0, 0.2, 0>, <0, 2.6, 0>, 0.22 }
  box { <-0.32, 0, -0.32>, <0.32, 0.2, 0.32> }
  box { <-0.32, 2.6, -0.32>, <0.32, 2.8, 0.32> }
  pigment { color rgb <0.92, 0.9, 0.85> }
  finish { diffuse 0.75 specular 0.1 }
}
#for (I, 0, 6)
  object { Column translate <-3 + I, 0, 1.2> }
#end
box { <-3.5, 2.8, 0.8>, <3.5, 3.1, 1.6> pigment { color rgb <0.9, 0.88, 0.82> } }
