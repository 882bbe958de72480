// ImgWindow's renderer: the GUI's draw lists drawn with the fixed-function OpenGL pipeline into
// the simulator's current drawing, with client-side arrays straight from the lists (no copies),
// one texture bind, scissor rectangle and indexed draw per command.

#include "ui/host/img_window.h"
#include "ui/host/view_datarefs.h"

#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"

#include <GL/gl.h>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// A coordinate as an integer, cut toward zero; a broken view (w = 0) or a value beyond any
// screen gives 0 rather than undefined behaviour.
int truncatedPixel(float value) {
    return std::isfinite(value) && std::fabs(value) < 1e9f ? static_cast<int>(value) : 0;
}

} // namespace

void ImgWindow::toNativePixels(int x, int y, int& pixelX, int& pixelY) const {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float* mv = modelviewMatrix;
    const float* pr = projectionMatrix;
    // Column-major: element 4 * column + row.
    const float eye[4] = {mv[0] * fx + mv[4] * fy + mv[12], mv[1] * fx + mv[5] * fy + mv[13],
                          mv[2] * fx + mv[6] * fy + mv[14], mv[3] * fx + mv[7] * fy + mv[15]};
    float clip[4];
    for (int row = 0; row < 4; ++row) {
        clip[row] =
            pr[row] * eye[0] + pr[4 + row] * eye[1] + pr[8 + row] * eye[2] + pr[12 + row] * eye[3];
    }
    const float nx = clip[0] / clip[3];
    const float ny = clip[1] / clip[3];
    pixelX = truncatedPixel((nx * 0.5f + 0.5f) * static_cast<float>(viewport[2]) +
                            static_cast<float>(viewport[0]));
    pixelY = truncatedPixel((ny * 0.5f + 0.5f) * static_cast<float>(viewport[3]) +
                            static_cast<float>(viewport[1]));
}

void ImgWindow::renderDrawData(ImDrawData* drawData) {
    const ViewDatarefs& view = viewDatarefs();
    XPLMGetDatavf(view.modelviewMatrix, modelviewMatrix, 0, 16);
    XPLMGetDatavf(view.projectionMatrix, projectionMatrix, 0, 16);
    XPLMGetDatavi(view.viewport, viewport, 0, 4);

    XPLMSetGraphicsState(0, 1, 0, 1, 1, 0, 0);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);

    // GUI point (x, y) lands on the simulator point (left + x, top - y).
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(static_cast<float>(left), static_cast<float>(-top), 0.0f);

    for (int n = 0; drawData && n < drawData->CmdListsCount; ++n) {
        const ImDrawList* list = drawData->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        const auto* base = reinterpret_cast<const unsigned char*>(vertices);
        glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, pos));
        glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, uv));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + offsetof(ImDrawVert, col));
        unsigned int indexOffset = 0;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // The library's reset marker is not a function.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
                    cmd.UserCallback(list, &cmd);
                }
            } else {
                XPLMBindTexture2d(static_cast<int>(reinterpret_cast<std::intptr_t>(cmd.TextureId)),
                                  0);
                // Each corner is placed in simulator coordinates first and truncated after,
                // so that a fractional clip edge falls on the row the GUI meant.
                const float fLeft = static_cast<float>(left);
                const float fTop = static_cast<float>(top);
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                toNativePixels(truncatedPixel(fLeft + cmd.ClipRect.x),
                               truncatedPixel(fTop - cmd.ClipRect.y), x1, y1);
                toNativePixels(truncatedPixel(fLeft + cmd.ClipRect.z),
                               truncatedPixel(fTop - cmd.ClipRect.w), x2, y2);
                // An empty clip rectangle draws nothing (and would be an invalid scissor).
                if (x2 > x1 && y1 > y2) {
                    glScissor(x1, y2, x2 - x1, y1 - y2);
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                   sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                   indices + indexOffset);
                }
            }
            indexOffset += cmd.ElemCount;
        }
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // Through the simulator's binding cache, which a direct glBindTexture would leave stale.
    XPLMBindTexture2d(0, 0);
    glPopAttrib();
    glPopClientAttrib();
}
