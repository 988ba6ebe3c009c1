#pragma once
// Readers for the tags that make up a timeline: placing and removing
// objects, frame actions and the background colour.
#include "swf/byte_reader.h"
#include "swf/movie.h"

namespace marlin::swf {

PlaceObject ReadPlaceObject(ByteReader& in);   // PlaceObject (1)
PlaceObject ReadPlaceObject2(ByteReader& in);  // PlaceObject2
PlaceObject ReadPlaceObject3(ByteReader& in);  // PlaceObject3
RemoveObject ReadRemoveObject(ByteReader& in, bool version2);

// Measures a filter list (count byte included) so the fields after it can be
// found. Returns false when a filter id is unknown or the list runs short.
bool MeasureFilterList(ByteReader in, std::size_t& length);

}  // namespace marlin::swf
