#pragma once
// Whether a point lies inside a quadrilateral (corners in order around the outline, either
// winding) or on its outline. Exact for convex quadrilaterals, which is what the motion
// effects pass.

bool PointInQuad(const float quad[4][2], const float point[2]);
