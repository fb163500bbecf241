// warning_icon_generator OUTDIR: draws the two warning icons of "Legal Level" and writes
// each as raw pixels in the layout the library stores: 284 x 284, blue, green, red, alpha
// bytes with straight alpha, transparent outside the triangle, the bottom row of the
// picture first, 1136 bytes a row.
//
// A warning triangle standing on its base with rounded corners, shaded toward its right
// side, carrying a dark, black-outlined exclamation mark (a bar that tapers downward above
// a round dot). Edges are smoothed by 4 x 4 samples a pixel. Only the basic operations and
// square roots go into the pictures, so every build writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 284;
constexpr int kSamples = 4;

struct Point {
  double x, y;
};

struct Rgb {
  double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double Distance(const Point& a, const Point& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Distance from p to the segment a-b.
double SegmentDistance(const Point& p, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return Distance(p, {a.x + t * dx, a.y + t * dy});
}

// Which side of a-b p lies on (positive to the left in picture coordinates).
double Side(const Point& p, const Point& a, const Point& b) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The distance from p to the triangle abc (0 inside).
double TriangleDistance(const Point& p, const Point& a, const Point& b, const Point& c) {
  const double s1 = Side(p, a, b), s2 = Side(p, b, c), s3 = Side(p, c, a);
  const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  if (inside) return 0.0;
  return std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
}

// The triangle with corners rounded by radius: the triangle shrunk about its incentre by
// radius, widened again by radius.
class RoundedTriangle {
 public:
  RoundedTriangle(Point a, Point b, Point c, double radius) : radius_(radius) {
    const double la = Distance(b, c), lb = Distance(c, a), lc = Distance(a, b);
    const double perimeter = la + lb + lc;
    const Point centre{(la * a.x + lb * b.x + lc * c.x) / perimeter,
                       (la * a.y + lb * b.y + lc * c.y) / perimeter};
    const double s = perimeter / 2.0;
    const double inradius = std::sqrt((s - la) * (s - lb) * (s - lc) / s);
    const double k = (inradius - radius) / inradius;
    const Point* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
      inner_[i] = {centre.x + (corners[i]->x - centre.x) * k,
                   centre.y + (corners[i]->y - centre.y) * k};
  }
  bool Contains(const Point& p) const {
    return TriangleDistance(p, inner_[0], inner_[1], inner_[2]) <= radius_;
  }

 private:
  double radius_;
  Point inner_[3];
};

// The exclamation mark grown by margin: a bar from y 78 to 182 whose half-width tapers
// from 17 to 9, and a dot of radius 15 at (141.5, 213).
bool InMark(const Point& p, double margin) {
  const double top = 78.0, bottom = 182.0;
  if (p.y >= top - margin && p.y <= bottom + margin) {
    const double t = std::clamp((p.y - top) / (bottom - top), 0.0, 1.0);
    const double half = 17.0 + (9.0 - 17.0) * t + margin;
    if (p.x >= 141.5 - half && p.x <= 141.5 + half) return true;
  }
  return Distance(p, {141.5, 213.0}) <= 15.0 + margin;
}

struct Icon {
  Rgb left, right;  // the shade at the triangle's left and right sides
};

// Rows top-down, four bytes a pixel.
std::vector<uint8_t> Draw(const Icon& icon) {
  const RoundedTriangle triangle({141.5, 18.0}, {10.0, 250.5}, {273.5, 250.5}, 22.0);
  const Rgb dark{38.0, 34.0, 30.0}, black{0.0, 0.0, 0.0};
  std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int covered = 0;
      Rgb sum{0, 0, 0};
      for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i) {
          const Point p{x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples};
          if (!triangle.Contains(p)) continue;
          ++covered;
          const double t = std::clamp((p.x - 10.0) / 263.0, 0.0, 1.0);
          Rgb c = Mix(icon.left, icon.right, t * t);
          if (InMark(p, 0.0))
            c = dark;
          else if (InMark(p, 4.0))
            c = black;
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      if (covered == 0) continue;
      uint8_t* q = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
      q[0] = static_cast<uint8_t>(sum.b / covered + 0.5);
      q[1] = static_cast<uint8_t>(sum.g / covered + 0.5);
      q[2] = static_cast<uint8_t>(sum.r / covered + 0.5);
      q[3] = static_cast<uint8_t>(covered * 255 / (kSamples * kSamples));
    }
  return pixels;
}

// The picture with its bottom row first.
bool Write(const std::string& path, const std::vector<uint8_t>& pixels) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = true;
  for (int y = kSize - 1; y >= 0; --y)
    ok = ok && std::fwrite(&pixels[static_cast<size_t>(y) * kSize * 4], 1, kSize * 4, file) ==
                   static_cast<size_t>(kSize) * 4;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: warning_icon_generator OUTDIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  const Icon over{{252.0, 238.0, 33.0}, {246.0, 150.0, 20.0}};
  const Icon under{{222.0, 25.0, 29.0}, {150.0, 14.0, 18.0}};
  const bool ok = Write(folder + "/max_warn_icon.bin", Draw(over)) &&
                  Write(folder + "/min_warn_icon.bin", Draw(under));
  if (!ok) std::fprintf(stderr, "warning_icon_generator: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
