// Five marbles on a checkered floor.
#version 3.7;
#include "starter.inc"

global_settings { assumed_gamma 1.0 }
camera { Starter_Camera }
Starter_Lights()
Starter_Sky()
Starter_Floor(rgb <0.9, 0.88, 0.82>, rgb <0.25, 0.27, 0.3>)

#declare Colours = array[5] { <0.9, 0.2, 0.15>, <0.95, 0.7, 0.1>, <0.2, 0.7, 0.3>, <0.15, 0.4, 0.9>, <0.6, 0.25, 0.8> };
#for (I, 0, 4)
  sphere { <-2 + I, 0.5, 0.4 * mod(I, 2)>, 0.5
    pigment { color rgb Colours[I] }
    finish { phong 0.8 phong_size 60 reflection 0.15 }
  }
#end
