#pragma once
// Reads the font and text tags: DefineFont 1/2/3, DefineText 1/2 and
// DefineEditText define characters; DefineFontInfo 1/2, DefineFontName and
// DefineFontAlignZones complete a font defined before them.
#include <cstdint>
#include <string>

#include "swf/byte_reader.h"
#include "swf/font.h"
#include "swf/model_budget.h"
#include "swf/text.h"

namespace marlin::swf {

// `version` is 1..3; the reader starts at the font id.
FontDefinition ReadDefineFont(ByteReader& in, int version, ModelBudget& budget);
// `version` is 1 or 2 (DefineText2 colours carry alpha).
StaticTextDefinition ReadDefineText(ByteReader& in, int version, ModelBudget& budget);
// Strings of files before version 6 are Latin-1; they come out as UTF-8.
EditTextDefinition ReadDefineEditText(ByteReader& in, int swfVersion);

// The font id these tags complete, read first; the rest is applied to
// `font` by the matching function.
void ReadFontInfo(ByteReader& in, int infoVersion, int swfVersion, FontDefinition& font);
void ReadFontName(ByteReader& in, FontDefinition& font);
void ReadFontAlignZones(ByteReader& in, FontDefinition& font);

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(const std::string& text);

}  // namespace marlin::swf
