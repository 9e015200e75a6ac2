/*
 * Lets cairo drawing end up in an OpenGL framebuffer. A cairo context is handed out over a plain
 * pixel buffer, and nothing reaches OpenGL until the last reference to its surface goes; cairo
 * then runs a destroy notify that draws the buffer as one textured quad and frees it. The caller
 * therefore destroys the cairo context while the rendering context is still current. The device is
 * only checked for null when a surface is made.
 */
#include "opengl/GLContexts.h"

#include "graphics/draw/CairoLibrary.h"
#include "graphics/draw/DeviceContextCairo.h"

#include "ws/gl.h"
#include "ws/paint.h"
#include "ws/window.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <new>

namespace Morvo::GUI::OpenGL
{

namespace
{

const cairo_user_data_key_t kUploadKey{};

// The pixels of one surface; cairo never owns them, so they are still
// there when its destroy notify runs.
struct Upload
{
    std::unique_ptr<unsigned char[]> pixels;
    // Read again when the surface dies, to find the window's size, so the DC must outlive the
    // cairo context.
    ws::DcId dc = nullptr;
    int width = 0;
    int height = 0;
};

void DrawIntoFramebuffer(const Upload& upload)
{
    if (!ws::gl::current_context())
        return;
    // The view spans the client area, so one unit is one pixel: a 200 × 100 surface in an 800 ×
    // 600 window covers the top-left 200 × 100 pixels. A client side of zero falls back to the
    // surface's, as glOrtho rejects an empty range.
    const ws::Rect client = ws::client_rect(ws::dc_window(upload.dc));
    const int clientWidth = client.right - client.left;
    const int clientHeight = client.bottom - client.top;
    const GLsizei viewWidth = clientWidth > 0 ? clientWidth : upload.width;
    const GLsizei viewHeight = clientHeight > 0 ? clientHeight : upload.height;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // The attribute stack saves the matrix mode but not the matrices, so the three matrix stacks
    // are pushed separately.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Rows from the top, as cairo stores them.
    glOrtho(0, viewWidth, viewHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glViewport(0, 0, viewWidth, viewHeight);
    for (GLenum off :
         {GLenum(GL_DEPTH_TEST), GLenum(GL_LIGHTING), GLenum(GL_CULL_FACE), GLenum(GL_ALPHA_TEST),
          GLenum(GL_STENCIL_TEST), GLenum(GL_FOG), GLenum(GL_SCISSOR_TEST), GLenum(GL_COLOR_LOGIC_OP),
          GLenum(GL_TEXTURE_GEN_S), GLenum(GL_TEXTURE_GEN_T)})
        glDisable(off);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Premultiplied colours.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Rows of four-byte pixels are packed without gaps, as in the buffer. A row length or skip
    // left by other code would shear or shift the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Cairo's ARGB32 words are B, G, R, A bytes on a little-endian machine.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, upload.width, upload.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 upload.pixels.get());
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(upload.width, 0);
    glTexCoord2f(1, 1);
    glVertex2i(upload.width, upload.height);
    glTexCoord2f(0, 1);
    glVertex2i(0, upload.height);
    glEnd();
    glDeleteTextures(1, &texture);

    // Matrices first: glPopAttrib then restores the matrix mode that these calls change.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

void UploadAndFree(void* data)
{
    // Takes ownership back from cairo, so the pixels are freed even when no context is current.
    std::unique_ptr<Upload> upload(static_cast<Upload*>(data));
    DrawIntoFramebuffer(*upload);
}

} // namespace

void EnsureGLLibraryGuard()
{
    Graphics::EnsureCairoLibrary();
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        // Under the software EGL context it reports no window-system
        // display; the core entry points are loaded all the same.
        (void)glewInit();
    }
}

CairoGLDevice* CreateCairoGLDevice(ws::GlContextId context)
{
    EnsureGLLibraryGuard();
    if (!context)
        return nullptr;
    return new (std::nothrow) CairoGLDevice{context};
}

void DestroyCairoGLDevice(CairoGLDevice* device)
{
    delete device;
}

cairo_t* CreateCairoGLSurface(CairoGLDevice* device, ws::DcId dc, int width, int height)
{
    EnsureGLLibraryGuard();
    if (!device || !dc)
        return nullptr;
    cairo_surface_t* surface = nullptr;
    // An empty surface carries no upload: the caller still gets a context, and destroying it draws
    // nothing.
    if (width <= 0 || height <= 0)
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    else
    {
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        if (stride <= 0 || height > 32767)
            return nullptr;
        auto upload = std::make_unique<Upload>();
        // Zeroed pixels are transparent, so whatever cairo leaves untouched keeps the
        // framebuffer's content.
        upload->pixels.reset(new (std::nothrow) unsigned char[size_t(stride) * size_t(height)]());
        if (!upload->pixels)
            return nullptr;
        upload->dc = dc;
        upload->width = width;
        upload->height = height;
        surface = cairo_image_surface_create_for_data(upload->pixels.get(), CAIRO_FORMAT_ARGB32, width,
                                                      height, stride);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_set_user_data(surface, &kUploadKey, upload.get(), &UploadAndFree) !=
                CAIRO_STATUS_SUCCESS)
        {
            // The notify is not attached on this path, so nothing is drawn; the upload still owns
            // the pixels and frees them on return, after the surface.
            cairo_surface_destroy(surface);
            return nullptr;
        }
        upload.release();
    }
    cairo_t* context = cairo_create(surface);
    // The cairo context holds its own reference, so destroying that context is what triggers the
    // drawing.
    cairo_surface_destroy(surface);
    if (context)
        Graphics::ClipContextToDCClip(dc, context);
    return context;
}

} // namespace Morvo::GUI::OpenGL
