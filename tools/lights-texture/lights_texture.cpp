// Draws the plug-in's close-range lights texture: a 4 x 4 grid of soft round glows, white at the
// centre, warm toward the rim, on a transparent background. Usage: lights-texture OUTPUT.png

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int cellSize = 16;
constexpr int cells = 4;
constexpr int size = cellSize * cells;

unsigned char channel(float value) {
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lights-texture OUTPUT.png\n");
        return 2;
    }
    std::vector<unsigned char> pixels(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x % cellSize + 0.5f) / cellSize - 0.5f;
            const float dy = (y % cellSize + 0.5f) / cellSize - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy) * 2.0f; // 0 at the centre, 1 at the rim
            const float glow = std::pow(std::max(0.0f, 1.0f - r), 2.0f);
            unsigned char* p = &pixels[(y * size + x) * 4];
            p[0] = channel(1.0f);
            p[1] = channel(0.78f + 0.22f * glow);
            p[2] = channel(0.55f + 0.45f * glow);
            p[3] = channel(glow);
        }
    }
    if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "lights-texture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
