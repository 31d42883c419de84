// The star-pair record: the five typed values and the computation's
// working values, each in single precision.
#pragma once

namespace kestrion {

// The record starts zero-filled and keeps its values from one cycle to the
// next.
struct StarPairValues {
    float star1_radius = 0;
    float star2_radius = 0;
    float star1_temperature = 0;
    float star2_temperature = 0;
    float wavelength_angstrom = 0;
    float wavelength_m = 0;
    float wavelength_m5 = 0;
    float star1_radiance = 0;  // the exponential factor first, then the radiance
    float star2_radiance = 0;
    float star1_luminosity = 0;
    float star2_luminosity = 0;
    float star1_share = 0;
    float star2_share = 0;
};

}  // namespace kestrion
