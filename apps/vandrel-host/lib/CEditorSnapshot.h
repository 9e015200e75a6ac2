#pragma once

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VandrelHost
{

class CPluginInstance;
class IAudioSource;

// How a snapshot is taken: the signal first renders `preRollSeconds` in
// blocks of `blockSize` on an audio thread, then the editor is open while
// the main thread pumps the virtual clock for `pumpMs` in `stepMs` steps,
// with one more block every `blockEveryMs`, so meters settle on the signal.
struct SEditorSnapshotJob
{
    double preRollSeconds = 1.5;
    int blockSize = 512;
    uint32_t pumpMs = 500;
    uint32_t stepMs = 10;
    uint32_t blockEveryMs = 50;
    // Renders on the calling thread too, for debugging.
    bool singleThread = false;
};

// The editor of an instance as a picture: renders a signal through it,
// opens the editor through the kit's view calls in a window system window
// of the calling thread (the host's main thread), paints it and keeps its
// pixels; then closes the view and destroys the window. The skin's own
// choice of skin runs with a responder that answers quietly (the process's
// responder while a snapshot is taken, the default one after): a message
// box that reports an error while the editor opens counts as a skin that
// could not be loaded.
class CEditorSnapshot
{
public:
    enum class EResult
    {
        kOk,
        kNoEditor,     // the plug-in has no view
        kSkinFailed,   // the editor could not load the skin asked for
        kViewFailed,   // a view call or the window failed
        kPluginFailed, // the plug-in refused to render
    };

    CEditorSnapshot() = default;
    ~CEditorSnapshot();
    CEditorSnapshot(const CEditorSnapshot&) = delete;
    CEditorSnapshot& operator=(const CEditorSnapshot&) = delete;

    // The instance's main channels must be the signal's. A one-line reason
    // in `error` for anything but kOk, and no image then.
    EResult Take(CPluginInstance& instance, IAudioSource& signal, const SEditorSnapshotJob& job,
                 std::string& error);

    // The window's pixels (ARGB32) of the last snapshot; null before one.
    cairo_surface_t* Image() const { return m_image; }
    int Width() const;
    int Height() const;
    // A pixel as 0xAARRGGBB; 0 outside the image.
    uint32_t Pixel(int x, int y) const;

    // Writes the image as PNG to `path` (a file the caller has made, such
    // as a temporary one), scaled to `width` x `height` with cairo's best
    // filter unless both are 0.
    bool WritePng(const std::string& path, int width, int height, std::string& error) const;

private:
    void Clear();

    cairo_surface_t* m_image = nullptr;
};

} // namespace VandrelHost
