#pragma once
// The profiles name codecs in the spelling of an older encoder build. Only
// where the installed encoder lacks such a name does the conversion pass the
// name that the installed encoder uses for the same codec; the user keeps
// seeing the profile's own texts.
#include <optional>
#include <set>
#include <string>

#include "convert/conversion_params.h"

namespace marlin {

using EncoderList = std::set<std::string>;

// The encoder names of "ffmpeg -hide_banner -encoders" output.
EncoderList ParseEncoderList(const std::string& text);

// `name` itself when installed (or when nothing better is known), else the
// installed spelling of the same codec.
std::string InstalledVideoCodecName(const std::string& name, const EncoderList& installed);
std::string InstalledAudioCodecName(const std::string& name, const EncoderList& installed);

// The params with both codec names in the installed spelling.
ConversionParams WithInstalledCodecNames(ConversionParams params, const EncoderList& installed);

// The installed encoder's list, asked for once per process; empty when the
// encoder cannot be asked (then every name passes unchanged). Asking costs
// about a tenth of a second, which a batch of short movies converted one
// process each would pay every time, so the list is kept in the user's cache
// folder for the encoder binary it came from (path, size and time).
const EncoderList& InstalledEncoders();

// The cache behind InstalledEncoders, apart for tests. The stamp names the
// binary; a cache of another stamp, or an empty one, reads as nothing.
std::string EncoderStamp(const std::string& encoderPath);
std::string EncoderListCacheFile(const char* xdgCacheHome, const char* home);
std::optional<EncoderList> ReadCachedEncoders(const std::string& cacheFile,
                                              const std::string& stamp);
void WriteCachedEncoders(const std::string& cacheFile, const std::string& stamp,
                         const EncoderList& names);

}  // namespace marlin
