#pragma once
// Choosing a profile and its parameters on a command line: the ten profiles
// by number or short name, and the eight encoder parameters by the names the
// settings use for them.
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_params.h"

namespace marlin {

// The short name of profile 0..9 ("mp4", "psp", "dvd-ntsc", ...).
const char* ProfileShortName(int index);

// A profile number "0".."9" or a short name (any case); -1 when neither.
int FindProfile(std::string_view text);

// The names of the eight encoder parameters, in the output panel's order.
const std::vector<std::string>& EncoderParameterNames();

// Sets one parameter by its name (any case) to a value taken as typed.
// False for an unknown name or an empty value.
bool SetEncoderParameter(ConversionParams& params, std::string_view name, const std::string& value);

}  // namespace marlin
