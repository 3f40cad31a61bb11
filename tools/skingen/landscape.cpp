#include "tools/skingen/landscape.h"

#include "tools/skingen/paint.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace brv::skingen {
namespace {

// The sun stands high on the right, so lit faces look up and right.
constexpr QPointF kSunCentre{716, 150};

// What one block of a terrain looks like: its body, and a cap of another
// colour over its top part (grass over dirt, snow over rock).
struct BlockLook {
  QColor body;
  QColor cap;
  double capShare = 0;  // 0..1 of the block's height
};

// Heights are pixel rows, so a smaller surface value means higher ground. Both functions have to
// be set before painting, because calling an empty std::function throws. The second argument of
// material is the pixel row of the block's top, which lets a colour depend on altitude.
struct Terrain {
  int block = 8;
  int cells = 2;       // texture cells along each side of a block
  double texture = 0;  // strength of the cells' brightness noise
  std::uint32_t seed = 1;
  std::function<double(double)> surface;  // top of the ground at x
  std::function<BlockLook(int depth, int top)> material;  // depth in blocks under the surface
  QColor haze;
  double hazeAmount = 0;
  double slopeLight = 0.08;  // how much brighter a slope facing the sun is
};

double SmoothNoise(double x, std::uint32_t seed) {
  const double cell = std::floor(x);
  const double f = x - cell;
  // This curve is flat at both ends, so neighbouring cells join without a kink. At x 3.25 the
  // fraction 0.25 becomes 0.156, and the value lies that far from cell 3's noise towards cell 4's.
  const double t = f * f * (3 - 2 * f);
  const double a = CellNoise(static_cast<int>(cell), 0, seed);
  const double b = CellNoise(static_cast<int>(cell) + 1, 0, seed);
  return a + (b - a) * t;
}

// Fractal noise in 0..1 with features about scale pixels wide.
double Ridge(double x, std::uint32_t seed, double scale) {
  double sum = 0, amplitude = 1, norm = 0, frequency = 1 / scale;
  for (std::uint32_t octave = 0; octave < 4; ++octave) {
    // Each octave has half the strength and half the feature width of the one before, with a seed
    // of its own so that the layers do not line up. For scale 90 the widths are 90, 45, 22.5 and
    // 11.25, and the weights add up to 1.875, by which the sum is divided.
    sum += amplitude * SmoothNoise(x * frequency, seed + octave * 101);
    norm += amplitude;
    amplitude *= 0.5;
    frequency *= 2;
  }
  return sum / norm;
}

double Peak(double x, double centre, double width) {
  // A bell curve: 1 at the centre, about 0.37 one width away and about 0.02 at two widths.
  const double d = (x - centre) / width;
  return std::exp(-d * d);
}

// One block with its texture cells, a lighter top line and a darker bottom
// line, so that the grid of the world stays readable.
void PaintBlock(QPainter& painter, const QRect& rect, const BlockLook& look, const Terrain& terrain, int column,
                int row, bool surface, double light = 1) {
  const int cells = terrain.cells;
  for (int cy = 0; cy < cells; ++cy) {
    for (int cx = 0; cx < cells; ++cx) {
      // Both edges come from the same formula, so one cell ends exactly where the next begins,
      // even if the block does not divide evenly.
      const int x0 = rect.left() + rect.width() * cx / cells;
      const int x1 = rect.left() + rect.width() * (cx + 1) / cells;
      const int y0 = rect.top() + rect.height() * cy / cells;
      const int y1 = rect.top() + rect.height() * (cy + 1) / cells;
      // The cells are numbered across the whole layer and not per block, so neighbouring blocks
      // get different patterns and a given seed always yields the same one.
      const double noise = CellNoise(column * cells + cx, row * cells + cy, terrain.seed);
      // The cap hangs down unevenly, like grass over the side of a dirt block.
      const double drip = CellNoise(column * cells + cx, 7, terrain.seed + 3) > 0.6 ? 1 : 0;
      // With 4 cells and a share of 0.35 the limit is 1.39, so rows 0 and 1 take the cap's colour,
      // and row 2 as well where the cap drips. The 0.01 keeps a rounding error from adding a row
      // when the product is a whole number. A share of 0 gets no drip and so no cap.
      const bool inCap = cy < look.capShare * cells + (look.capShare > 0 ? drip : 0) - 0.01;
      const QColor base = inCap ? look.cap : look.body;
      const QColor shaded = Scaled(base, light * (1 + terrain.texture * (noise - 0.5) * 2));
      painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), Mix(shaded, terrain.haze, terrain.hazeAmount));
    }
  }
  if (surface) painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), QColor(255, 250, 220, 70));
  // Smaller blocks go without grid lines, which would crowd them; of the layers here, those with
  // blocks of 12 and 20 get them.
  if (terrain.block >= 12) {
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), QColor(0, 0, 0, 14));
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), QColor(0, 0, 0, 10));
  }
}

// The top block row of each column of the terrain.
std::vector<int> SurfaceRows(const Terrain& terrain, int width) {
  std::vector<int> rows;
  // The loop runs past the right edge so that a partly visible last column is covered. The surface
  // is sampled in the middle of a column and rounded up the screen: height 340 with blocks of 12
  // gives row 28, whose top is at 336.
  for (int x = 0; x < width + terrain.block; x += terrain.block) {
    rows.push_back(static_cast<int>(std::floor(terrain.surface(x + terrain.block / 2.0) / terrain.block)));
  }
  return rows;
}

void PaintTerrain(QPainter& painter, const Terrain& terrain, QSize size) {
  const int b = terrain.block;
  const std::vector<int> rows = SurfaceRows(terrain, size.width());
  // One row more than fits, so that the ground reaches the lower edge for heights that are not a
  // multiple of the block.
  const int lastRow = size.height() / b + 1;
  for (int column = 0; column < static_cast<int>(rows.size()); ++column) {
    // Slopes that fall away to the right face the sun.
    const double x = column * b + b / 2.0;
    // The slope is measured over four blocks, which smooths out single steps. As y grows
    // downwards, a positive fall means ground descending to the right. With blocks of 12, a fall
    // of 24 gives 24 / 48 = 0.5, and a slopeLight of 0.08 brightens the column by 4 percent.
    const double fall = terrain.surface(x + 2 * b) - terrain.surface(x - 2 * b);
    const double light = 1 + std::clamp(fall / (4.0 * b), -1.0, 1.0) * terrain.slopeLight;
    for (int row = rows[column]; row <= lastRow; ++row) {
      const int depth = row - rows[column];
      PaintBlock(painter, QRect(column * b, row * b, b, b), terrain.material(depth, row * b), terrain, column, row,
                 depth == 0, light);
    }
    // Steps in the ground: the faces turned to the sun catch light, the
    // others fall in shade.
    const int left = column > 0 ? rows[column - 1] : rows[column];
    const int right = column + 1 < static_cast<int>(rows.size()) ? rows[column + 1] : rows[column];
    // A larger row number means the neighbour is lower, so this side of the column is exposed. Row
    // 28 beside row 30 gets a strip two blocks high. At the picture's borders the missing
    // neighbour counts as level, and no strip is drawn.
    if (left > rows[column]) {
      painter.fillRect(QRect(column * b, rows[column] * b, std::max(1, b / 8), (left - rows[column]) * b),
                       QColor(20, 20, 40, 50));
    }
    if (right > rows[column]) {
      painter.fillRect(QRect(column * b + b - std::max(1, b / 8), rows[column] * b, std::max(1, b / 8),
                             (right - rows[column]) * b),
                       QColor(255, 240, 200, 60));
    }
  }
}

void PaintSky(QPainter& painter, QSize size) {
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0.00, QColor(33, 72, 146));
  sky.setColorAt(0.28, QColor(72, 132, 202));
  sky.setColorAt(0.48, QColor(140, 188, 230));
  sky.setColorAt(0.60, QColor(214, 212, 206));
  sky.setColorAt(0.70, QColor(248, 206, 156));
  sky.setColorAt(1.00, QColor(248, 200, 146));
  painter.fillRect(QRect(QPoint(0, 0), size), sky);

  QRadialGradient glow(kSunCentre, 260);
  glow.setColorAt(0.0, QColor(255, 246, 214, 200));
  glow.setColorAt(0.15, QColor(255, 232, 180, 110));
  glow.setColorAt(0.5, QColor(255, 214, 160, 35));
  // Beyond the radius a gradient continues with its last colour. That colour is fully transparent,
  // so filling the whole picture leaves the sky outside the glow unchanged.
  glow.setColorAt(1.0, QColor(255, 214, 160, 0));
  painter.fillRect(QRect(QPoint(0, 0), size), glow);
  // A square sun, as the blocky world has it, in square rings of light.
  const QRectF sun(kSunCentre.x() - 20, kSunCentre.y() - 20, 40, 40);
  // The squares are 68, 54, 40 and 28 wide, painted from the largest to the smallest. The two
  // outer ones are translucent, so the inner ring adds to the outer one and looks brighter.
  painter.fillRect(sun.adjusted(-14, -14, 14, 14), QColor(255, 236, 170, 45));
  painter.fillRect(sun.adjusted(-7, -7, 7, 7), QColor(255, 238, 176, 90));
  painter.fillRect(sun, QColor(255, 236, 150));
  painter.fillRect(sun.adjusted(6, 6, -6, -6), QColor(255, 248, 206));
}

// Flat clouds built from cells, drifting in a layer of their own.
void PaintCloud(QPainter& painter, QPointF origin, int columns, std::uint32_t seed) {
  constexpr int kCell = 10;
  Random random(seed);
  std::vector<int> top(static_cast<std::size_t>(columns)), bottom(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    // The distance to the nearer end of the cloud shapes it. End columns have a single cell in row
    // 1, the next two start at row 0 or 1, and those further in start at row 0. The top is at most
    // 1 and the bottom at least 2, so no column is empty.
    const double edge = std::min(c, columns - 1 - c);
    // An inner column draws one random number here and one for its bottom, even where the result
    // cannot change the top. Skipping a draw would shift the sequence and reshape the rest of the
    // cloud.
    top[static_cast<std::size_t>(c)] = edge < 1 ? 1 : (random.Next() < 0.5 ? 0 : (edge < 3 ? 1 : 0));
    bottom[static_cast<std::size_t>(c)] = edge < 1 ? 2 : (random.Next() < 0.35 ? 2 : 3);
  }
  for (int c = 0; c < columns; ++c) {
    for (int r = top[static_cast<std::size_t>(c)]; r < bottom[static_cast<std::size_t>(c)]; ++r) {
      const bool lowest = r == bottom[static_cast<std::size_t>(c)] - 1;
      const QColor colour = lowest ? QColor(226, 232, 246, 225) : QColor(255, 255, 255, 230);
      painter.fillRect(QRectF(origin.x() + c * kCell, origin.y() + r * kCell, kCell, kCell), colour);
    }
  }
}

void PaintClouds(QPainter& painter) {
  PaintCloud(painter, {28, 92}, 13, 11);
  PaintCloud(painter, {205, 128}, 9, 12);
  PaintCloud(painter, {560, 84}, 11, 13);
  PaintCloud(painter, {770, 118}, 9, 14);
  PaintCloud(painter, {380, 150}, 14, 15);
}

void PaintMist(QPainter& painter, QSize size, int from, int to, const QColor& colour) {
  QLinearGradient mist(0, from, 0, to);
  QColor clear = colour;
  // The clear end keeps the mist's own colour and loses just its alpha, so the fade does not pass
  // through another tint.
  clear.setAlpha(0);
  mist.setColorAt(0, clear);
  mist.setColorAt(1, colour);
  // The fill goes on below the gradient's end at full mist colour, down to the lower edge. The
  // nearer layers painted later cover much of it.
  painter.fillRect(QRect(0, from, size.width(), size.height() - from), mist);
}

Terrain FarMountains() {
  Terrain t;
  t.block = 6;
  t.cells = 1;
  t.texture = 0.05;
  t.seed = 101;
  t.surface = [](double x) {
    // Each term is subtracted because up means a smaller y. At the summit near x 95 the peak alone
    // lifts the ground from 262 to 162, and the ridge noise can add up to 60 more.
    return 262 - 60 * Ridge(x, 7, 90) - 100 * Peak(x, 95, 75) - 55 * Peak(x, 330, 90) - 65 * Peak(x, 525, 85) -
           108 * Peak(x, 792, 80);
  };
  t.material = [](int depth, int top) {
    const QColor rock(112, 116, 156);
    const QColor snow(238, 242, 252);
    // The higher snow line has to be tested first, as its blocks would pass the second test too. A
    // block at row 168 is snow down to depth 1; at 180 just the top block has a snow cap, and the
    // rest is rock that darkens until depth 6.
    if (top < 175 && depth < 2) return BlockLook{snow, snow, 0};
    if (top < 198 && depth == 0) return BlockLook{rock, snow, 0.5};
    return BlockLook{Scaled(rock, 1 - 0.02 * std::min(depth, 6)), rock, 0};
  };
  t.haze = QColor(196, 196, 222);
  // The haze weakens from layer to layer, 0.42 here, then 0.3, 0.1 and 0, which makes the far ones
  // look distant.
  t.hazeAmount = 0.42;
  t.slopeLight = 0.16;
  return t;
}

// A grassy terrain: dirt under a grass cap on the surface blocks, a shaded
// dirt block below them, and grass-coloured fill that darkens with depth
// (fade a block, down to fadeDepth blocks).
struct Hills {
  int block;
  int cells;
  double texture;
  std::uint32_t seed;
  std::function<double(double)> surface;
  QColor grass;
  QColor dirt;
  double capShare;    // of the surface blocks
  double dirtShade;   // of the blocks under the surface
  double fillShade;   // of the blocks deeper down
  double fade;
  int fadeDepth;
  QColor haze;
  double hazeAmount;
};

Terrain HillsTerrain(const Hills& hills) {
  Terrain t;
  t.block = hills.block;
  t.cells = hills.cells;
  t.texture = hills.texture;
  t.seed = hills.seed;
  t.surface = hills.surface;
  t.material = [hills](int depth, int) {
    if (depth == 0) return BlockLook{hills.dirt, hills.grass, hills.capShare};
    if (depth == 1) return BlockLook{Scaled(hills.dirt, hills.dirtShade), hills.grass, 0};
    const double shade = hills.fillShade - hills.fade * std::min(depth, hills.fadeDepth);
    return BlockLook{Scaled(hills.grass, shade), hills.grass, 0};
  };
  t.haze = hills.haze;
  t.hazeAmount = hills.hazeAmount;
  return t;
}

Terrain MiddleHills() {
  const auto surface = [](double x) {
    return 302 - 38 * Ridge(x, 17, 70) - 38 * Peak(x, 190, 95) - 44 * Peak(x, 668, 105);
  };
  return HillsTerrain({9, 3, 0.06, 202, surface, QColor(92, 150, 74), QColor(118, 100, 78), 0.45, 0.94, 0.96, 0.01, 8,
                       QColor(170, 186, 200), 0.3});
}

Terrain NearHills() {
  const auto surface = [](double x) {
    return 348 - 30 * Ridge(x, 27, 60) - 30 * Peak(x, 60, 85) - 34 * Peak(x, 806, 95);
  };
  return HillsTerrain({12, 4, 0.10, 303, surface, QColor(104, 172, 60), QColor(140, 100, 64), 0.35, 0.92, 0.92, 0.012,
                       10, QColor(190, 190, 200), 0.1});
}

// The ground nearest the viewer: no haze, and no fading with depth.
Terrain Foreground() {
  const auto surface = [](double x) {
    return 432 - 14 * Ridge(x, 37, 50) - 46 * Peak(x, 0, 150) - 40 * Peak(x, 854, 150);
  };
  return HillsTerrain({20, 5, 0.12, 404, surface, QColor(86, 150, 50), QColor(124, 88, 58), 0.3, 0.9, 0.9, 0, 0,
                       QColor(0, 0, 0), 0});
}

// A broad-leafed tree standing on the ground at column x0.
void PaintOak(QPainter& painter, const Terrain& ground, int x0, int trunkBlocks, std::uint32_t seed) {
  const int b = ground.block;
  // This has to be the same calculation as in SurfaceRows, or the trunk would float above the
  // ground or sink into it. It also needs x0 to be a multiple of the block, which PaintLandscape
  // sees to.
  const int groundRow = static_cast<int>(std::floor(ground.surface(x0 + b / 2.0) / b));
  // The copies keep the ground's block size, cells and haze, so the tree matches its layer, while
  // their own seeds give bark and leaves different patterns.
  Terrain bark = ground;
  bark.seed = seed;
  Terrain leaves = ground;
  leaves.seed = seed + 1;
  leaves.texture = 0.22;
  const BlockLook trunk{QColor(102, 76, 50), QColor(102, 76, 50), 0};
  for (int i = 1; i <= trunkBlocks; ++i) {
    PaintBlock(painter, QRect(x0, (groundRow - i) * b, b, b), trunk, bark, x0 / b, groundRow - i, false);
  }
  // The lowest crown row replaces the topmost trunk block. With the ground at row 28 and a trunk
  // of 3, the trunk fills rows 27 to 25 and the crown starts at row 25, so it has to be painted
  // after the trunk.
  const int crownBottom = groundRow - trunkBlocks + 1;
  // Rows of the crown from the bottom up: half widths in blocks.
  const int halfWidths[] = {2, 2, 1, 1};
  for (int level = 0; level < 4; ++level) {
    const int row = crownBottom - 1 - level;
    for (int dx = -halfWidths[level]; dx <= halfWidths[level]; ++dx) {
      // On the second and fourth rows the end blocks are left out at random, by noise from the
      // tree's seed, so the crowns differ in outline.
      const bool corner = std::abs(dx) == halfWidths[level] && level % 2 == 1;
      if (corner && CellNoise(dx, level, seed) < 0.5) continue;
      const QColor green = level == 0 ? QColor(44, 98, 40) : QColor(56, 122, 46);
      const BlockLook look{green, green, 0};
      PaintBlock(painter, QRect(x0 + dx * b, row * b, b, b), look, leaves, x0 / b + dx, row, level == 3);
    }
  }
}

// A narrow conifer of the middle distance.
void PaintSpruce(QPainter& painter, const Terrain& ground, int x0, std::uint32_t seed) {
  const int b = ground.block;
  const int groundRow = static_cast<int>(std::floor(ground.surface(x0 + b / 2.0) / b));
  Terrain needles = ground;
  needles.seed = seed;
  const BlockLook trunk{QColor(86, 66, 48), QColor(86, 66, 48), 0};
  const BlockLook green{QColor(40, 84, 56), QColor(40, 84, 56), 0};
  PaintBlock(painter, QRect(x0, (groundRow - 1) * b, b, b), trunk, needles, x0 / b, groundRow - 1, false);
  // Above a single trunk block stand rows of 5, 3, 3, 1 and 1 blocks, which makes the tree six
  // blocks tall.
  const int halfWidths[] = {2, 1, 1, 0, 0};
  for (int level = 0; level < 5; ++level) {
    const int row = groundRow - 2 - level;
    for (int dx = -halfWidths[level]; dx <= halfWidths[level]; ++dx) {
      PaintBlock(painter, QRect(x0 + dx * b, row * b, b, b), green, needles, x0 / b + dx, row, level == 4);
    }
  }
}

}  // namespace

QImage PaintLandscape(QSize size) {
  // The format has no alpha, and the sky fills the whole picture first, so the uninitialised
  // pixels never show.
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  PaintSky(painter, size);

  const Terrain far = FarMountains();
  PaintTerrain(painter, far, size);
  // The clouds come after the far mountains and before the hills, so they drift in front of the
  // peaks and behind nearer ground.
  PaintClouds(painter);
  PaintMist(painter, size, 215, 330, QColor(246, 214, 176, 150));

  const Terrain middle = MiddleHills();
  PaintTerrain(painter, middle, size);
  // The division and multiplication by 9, the block size of MiddleHills, snap a tree to its grid:
  // 700 becomes 693. The numbers have to change together with that block size. The seed uses the
  // unrounded x.
  for (int x : {54, 90, 225, 252, 612, 648, 700, 772, 828}) PaintSpruce(painter, middle, x / 9 * 9, 600 + x);
  PaintMist(painter, size, 262, 360, QColor(236, 214, 186, 70));

  const Terrain near = NearHills();
  PaintTerrain(painter, near, size);
  const int oaks[][2] = {{18, 3}, {84, 4}, {168, 3}, {300, 4}, {444, 3}, {552, 4}, {660, 3}, {744, 4}, {804, 3}};
  // Here 12 is the block size of NearHills, so an oak listed at 18 stands at 12. The second number
  // of each pair is the trunk's height in blocks.
  for (const auto& oak : oaks) PaintOak(painter, near, oak[0] / 12 * 12, oak[1], 700 + oak[0]);

  const Terrain front = Foreground();
  PaintTerrain(painter, front, size);

  // Evening light over everything, and the ground nearest the viewer in shade
  // so that the light icons along the bottom stand out.
  QRadialGradient light(kSunCentre, 640);
  light.setColorAt(0, QColor(255, 214, 150, 46));
  light.setColorAt(1, QColor(255, 214, 150, 0));
  painter.fillRect(image.rect(), light);
  QLinearGradient shade(0, 330, 0, size.height());
  shade.setColorAt(0, QColor(10, 16, 30, 0));
  shade.setColorAt(1, QColor(10, 16, 30, 120));
  // The shade starts fully transparent at row 330 and reaches its darkest at the lower edge, so no
  // line shows where it begins. It expects a picture taller than 330.
  painter.fillRect(QRect(0, 330, size.width(), size.height() - 330), shade);
  return image;
}

}  // namespace brv::skingen
