#pragma once
// The CPU image operations: stateless functions over ImageBuffer views. Two-image
// operations work on the common area (the smaller width and height, from the top-left
// corners) and return false for a pixel format they do not handle.

#include "imageops/affine_warp.h"
#include "imageops/blend_modes.h"
#include "imageops/channel_arithmetic.h"
#include "imageops/colour_spaces.h"
#include "imageops/compositing.h"
#include "imageops/convolution_filters.h"
#include "imageops/curved_quad_mask.h"
#include "imageops/feather_mask.h"
#include "imageops/format_conversion.h"
#include "imageops/image_copies.h"
#include "imageops/matrix_builders.h"
#include "imageops/mattes.h"
#include "imageops/morphology.h"
#include "imageops/outline.h"
#include "imageops/replicate_border.h"
#include "imageops/resize.h"
#include "imageops/shape_drawing.h"
