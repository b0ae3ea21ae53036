#pragma once
// The alignment palette over a selection: the first selected object is the reference, the
// others follow it unless restricted against moving or sizing.
#include <cstdint>
#include <span>

class TkvlComponent;

enum TkvlAlignCommand : uint8_t {
    acLefts, acRights, acHorzCenters, acTops, acBottoms, acVertCenters, acSameWidth, acSameHeight,
};

// Needs two or more objects; Tops and Bottoms compare absolute positions on the page,
// vertical centres positions within each object's own parent.
void kvlAlignObjects(std::span<TkvlComponent *const> Selected, TkvlAlignCommand Command);

// Centres every selected view in its parent band, or in an area of AreaWidth x AreaHeight
// (the workspace at zoom 1) when the parent is no band.
void kvlCenterObjects(std::span<TkvlComponent *const> Selected, bool Horizontal, double AreaWidth, double AreaHeight);

// Spreads three or more objects evenly between the outermost two, ordered by Left (or Top)
// with ties in selection order.
void kvlSpaceObjects(std::span<TkvlComponent *const> Selected, bool Horizontal);
