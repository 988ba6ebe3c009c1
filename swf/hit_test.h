#pragma once
// Whether a point falls on what a character or a display list shows, in
// the object's own coordinates (twips). Shapes answer by their fills, the
// way the mouse finds a button's hit area; other characters by their boxes.
#include "swf/display_list.h"
#include "swf/movie.h"

namespace marlin::swf {

// The inverse transform; the identity when `m` cannot be inverted.
Matrix Invert(const Matrix& m);

// Inside a filled area of the shape (even-odd per fill style). A point on
// an edge's right or bottom side counts as outside.
bool ShapeContainsPoint(const ShapeDefinition& shape, double x, double y);

// Any visible object of the list covers the point (masks are not applied).
bool ListContainsPoint(const Movie& movie, const DisplayList& list, double x, double y);

// An object of a list: its character, or its running instance when it has one.
bool ObjectContainsPoint(const Movie& movie, const DisplayObject& object, double x, double y);

// A button's hit area (the records marked for hit testing).
bool ButtonHitAreaContains(const Movie& movie, const ButtonDefinition& button, double x, double y);

}  // namespace marlin::swf
