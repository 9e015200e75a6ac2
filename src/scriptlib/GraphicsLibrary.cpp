/*
 * Publishes bitmaps and drawing to scripts by binding declarations in "Mv::Graphics" to the
 * functions here and to wrapper methods. A script starts from a Bitmap it loads or creates, or
 * from the current Context, takes drawing facets from a Context, and draws through them. Bitmaps,
 * Contexts and patterns are counted wrappers; facets are raw pointers into a surface that no
 * script handle keeps alive, so calls on a facet first ask the registry of live surfaces. A stale
 * facet raises a script exception, while unusable arguments give a null handle, false or no
 * effect.
 */
#include "scriptlib/GraphicsLibrary.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/images/ImageFile.h"
#include "gui/dialogs/CurrentDrawSurface.h"
#include "gui/dialogs/LiveDrawSurfaces.h"
#include "script/CASEngine.h"
#include "script/ScriptStrings.h"
#include "scriptlib/GraphicsWrappers.h"

#include <angelscript.h>

#include <cstring>
#include <string>
#include <unistd.h>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{

using namespace Graphics;

// The limits the image readers apply as well.
constexpr int kMaxBitmapSide = 16384;
// This is 67,108,864 pixels: 16384 by 4096 just fits, while 16384 by 16384 is refused although
// each side is within its own limit.
constexpr long long kMaxBitmapPixels = 1LL << 26;

// Reads the engine's user data as a CASEngine without a check, so nothing else may be stored in
// that slot. Gives null when no script is running or no user data is set.
CASEngine* RunningEngine()
{
    asIScriptContext* context = asGetActiveContext();
    return context ? static_cast<CASEngine*>(context->GetEngine()->GetUserData()) : nullptr;
}

// String arguments arrive as `const void*`: the script stack may hold them
// misaligned for a std::string, so they are copied out before use.
std::string ArgumentText(const void* scriptString)
{
    asIScriptContext* context = asGetActiveContext();
    return CopyScriptString(context ? context->GetEngine() : nullptr, scriptString);
}

// ---- facets: each call first checks that its surface still lives

template <class TFacet>
bool Live(TFacet* facet)
{
    if (GUI::GetLiveDrawSurfaceOfFacet(facet))
        return true;
    // Setting the exception does not unwind the native call, so the false result has to make the
    // caller return without touching the facet.
    RaiseStaleContext();
    return false;
}

// A script enum is an int underneath and can carry other numbers, so the range is tested before
// the cast. The test counts on the enumerators having no gaps between the two ends; with the
// registered values, -1 and 4 fail.
bool IsExtend(int value)
{
    return value >= kExtendNone && value <= kExtendPad;
}

// As for IsExtend: a filter added beyond either bound stays refused until the bound is moved.
bool IsFilter(int value)
{
    return value >= kFilterFast && value <= kFilterGaussian;
}

// The object comes first because these functions are registered with asCALL_CDECL_OBJFIRST. The
// other facet functions have the same shape: check the facet, then forward the arguments
// unchanged.
void SetLineWidth(IDrawSettings* self, double width)
{
    if (Live(self))
        self->SetLineWidth(width);
}

void MoveTo(IDrawPath* self, double x, double y)
{
    if (Live(self))
        self->MoveTo(x, y);
}

void LineTo(IDrawPath* self, double x, double y)
{
    if (Live(self))
        self->LineTo(x, y);
}

void CurveTo(IDrawPath* self, double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (Live(self))
        self->CurveTo(x1, y1, x2, y2, x3, y3);
}

// The angles go through without conversion, so they are in whatever unit IDrawPath takes.
void Arc(IDrawPath* self, double xc, double yc, double radius, double angle1, double angle2)
{
    if (Live(self))
        self->Arc(xc, yc, radius, angle1, angle2);
}

void ArcNegative(IDrawPath* self, double xc, double yc, double radius, double angle1, double angle2)
{
    if (Live(self))
        self->ArcNegative(xc, yc, radius, angle1, angle2);
}

void Rectangle(IDrawPath* self, double x, double y, double w, double h)
{
    if (Live(self))
        self->Rectangle(x, y, w, h);
}

// The copied string is a temporary that lasts until the end of the call, so its c_str() holds
// while Text runs but no longer.
void PathText(IDrawPath* self, const void* text)
{
    if (Live(self))
        self->Text(ArgumentText(text).c_str());
}

void NewSubPath(IDrawPath* self)
{
    if (Live(self))
        self->NewSubPath();
}

void ClosePath(IDrawPath* self)
{
    if (Live(self))
        self->Close();
}

void ClearPath(IDrawPath* self)
{
    if (Live(self))
        self->Clear();
}

void Translate(IDrawTransform* self, double x, double y)
{
    if (Live(self))
        self->Translate(x, y);
}

void Scale(IDrawTransform* self, double sx, double sy)
{
    if (Live(self))
        self->Scale(sx, sy);
}

void Rotate(IDrawTransform* self, double degrees)
{
    if (Live(self))
        self->Rotate(degrees);
}

void SetRGB(IDrawPatternSelect* self, double r, double g, double b)
{
    if (Live(self))
        self->SetRGB(r, g, b);
}

void SetRGBA(IDrawPatternSelect* self, double r, double g, double b, double a)
{
    if (Live(self))
        self->SetRGBA(r, g, b, a);
}

// Live is tested first, so a stale surface raises even when other arguments are bad. A wrapper
// without a bitmap or an unknown mode, such as extend 7, leaves the current pattern as it was and
// raises nothing.
void SetBitmap(IDrawPatternSelect* self, const BitmapWrapper& bitmap, double x, double y, int extend,
               int filter)
{
    if (Live(self) && bitmap.GetBitmap() && IsExtend(extend) && IsFilter(filter))
        self->SetBitmap(*bitmap.GetBitmap(), x, y, PatternExtend(extend), PatternFilter(filter));
}

// The factory is the key by which the surface is found again; the wrapper records that surface so
// it can later tell whether it has gone. The new wrapper takes over the pattern and starts with a
// count of 1, which passes to the script.
DrawPatternWrapper* Wrap(IDrawPattern* pattern, IDrawPatternFactory* factory)
{
    return pattern ? new DrawPatternWrapper(pattern, GUI::GetLiveDrawSurfaceOfFacet(factory)) : nullptr;
}

// The overload is picked by the static pointer type, so a gradient keeps the wrapper that has the
// colour stop methods.
GradientDrawPatternWrapper* Wrap(IGradientDrawPattern* gradient, IDrawPatternFactory* factory)
{
    return gradient ? new GradientDrawPatternWrapper(gradient, GUI::GetLiveDrawSurfaceOfFacet(factory))
                    : nullptr;
}

// The check comes before the factory is used, and it also means Wrap looks up a surface that is
// known to be live. On a stale factory the script gets the exception and the return value is null.
DrawPatternWrapper* NewRGB(IDrawPatternFactory* self, double r, double g, double b)
{
    return Live(self) ? Wrap(self->NewRGB(r, g, b), self) : nullptr;
}

DrawPatternWrapper* NewRGBA(IDrawPatternFactory* self, double r, double g, double b, double a)
{
    return Live(self) ? Wrap(self->NewRGBA(r, g, b, a), self) : nullptr;
}

GradientDrawPatternWrapper* NewLinearGradient(IDrawPatternFactory* self, double x0, double y0, double x1,
                                              double y1)
{
    return Live(self) ? Wrap(self->NewLinearGradient(x0, y0, x1, y1), self) : nullptr;
}

GradientDrawPatternWrapper* NewRadialGradient(IDrawPatternFactory* self, double cx0, double cy0,
                                              double radius0, double cx1, double cy1, double radius1)
{
    return Live(self) ? Wrap(self->NewRadialGradient(cx0, cy0, radius0, cx1, cy1, radius1), self) : nullptr;
}

// Slant and weight are compared with the known values before the casts. Live is asked before
// `known` counts, so a stale font raises even when the slant is unknown; an unknown value on a
// live font changes nothing.
void SelectFontFace(IDrawFont* self, const void* family, int slant, int weight)
{
    const bool known = (slant == kFontSlantNormal || slant == kFontSlantItalic) &&
                       (weight == kFontWeightNormal || weight == kFontWeightBold);
    if (Live(self) && known)
        self->SelectFontFace(ArgumentText(family).c_str(), FontSlant(slant), FontWeight(weight));
}

void SetFontSize(IDrawFont* self, double size)
{
    if (Live(self))
        self->SetFontSize(size);
}

// Needs no surface check: the setting goes to the pattern object, which the wrapper owns, and not
// to the surface.
void SetExtend(DrawPatternWrapper* self, int extend)
{
    if (IsExtend(extend))
        self->SetExtend(PatternExtend(extend));
}

// An unknown filter leaves the pattern's earlier one in place.
void SetFilter(DrawPatternWrapper* self, int filter)
{
    if (IsFilter(filter))
        self->SetFilter(PatternFilter(filter));
}

// ---- bitmaps and contexts

int BitmapWidth(const BitmapWrapper* self)
{
    return self->GetWidth();
}

int BitmapHeight(const BitmapWrapper* self)
{
    return self->GetHeight();
}

DrawSurfaceWrapper* BuildContext(BitmapWrapper* self)
{
    return self->BuildContext();
}

BitmapWrapper* LoadImage(const void* scriptPath)
{
    const std::string path = ArgumentText(scriptPath);
    // An empty path ends here, before the policy or the image reader sees it.
    if (path.empty())
        return nullptr;
    CASEngine* owner = RunningEngine();
    // CheckReadable answers with text, and anything but an empty answer is taken as a refusal.
    if (owner && !owner->GetWritePolicy().CheckReadable(path.c_str()).empty())
        return nullptr;
    const std::string resolved = owner ? owner->GetWritePolicy().ResolvePath(path.c_str()) : path;
    // Opens the path as the policy resolves it, so the reader gets the resolved form and not the
    // script's own spelling.
    ws::GdiId handle = Graphics::LoadImageFile(resolved.c_str(), nullptr);
    // The CBitmap wraps the handle and the BitmapWrapper deletes the CBitmap with itself. A zero
    // handle, for a file that could not be loaded, becomes a null script handle.
    return handle ? new BitmapWrapper(new CBitmap(handle)) : nullptr;
}

// Only where the engine's write policy lets its scripts write.
bool SaveImage(const BitmapWrapper& bitmap, const void* scriptPath)
{
    const std::string path = ArgumentText(scriptPath);
    CASEngine* owner = RunningEngine();
    // Tested before the file is opened, so a call that has nothing to save does not touch the
    // target.
    if (!owner || !bitmap.GetBitmap())
        return false;
    const int descriptor = owner->GetWritePolicy().OpenForWriting(path.c_str(), false);
    if (descriptor < 0)
        return false;
    // The descriptor names the checked file itself; the writer takes a path.
    const std::string checked = "/proc/self/fd/" + std::to_string(descriptor);
    // For descriptor 7 the path is "/proc/self/fd/7", which exists only while the descriptor is
    // open, so the close must come after the writer has returned.
    const bool written = WritePNGFile(*bitmap.GetBitmap(), checked.c_str());
    close(descriptor);
    return written;
}

// Turns the script string into a std::string for the wrapper, whose own WriteText checks that the
// surface still lives.
void ContextWriteText(DrawSurfaceWrapper* self, const void* text)
{
    self->WriteText(ArgumentText(text));
}

BitmapWrapper* CreateBitmap(int width, int height, int format)
{
    // The side limits are tested first and the product is computed in 64 bits. For example 16384
    // by 4097 passes both side limits but gives 67,125,248 pixels and is refused.
    const bool sized = width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
                       static_cast<long long>(width) * height <= kMaxBitmapPixels;
    // The script enum can carry other numbers, so a format such as 16 ends here with a null
    // handle.
    if (!sized || (format != k8Bits && format != k24Bits && format != k32Bits))
        return nullptr;
    // The wrapper owns the new bitmap and deletes it when the last reference goes.
    return new BitmapWrapper(new CDIBBitmap(Core::C2DSize(width, height), format));
}

DrawSurfaceWrapper* GetCurrentContext()
{
    IDrawSurface* surface = GUI::GetCurrentDrawSurface();
    // Only a surface that a drawing pass keeps alive.
    if (!surface || !GUI::GetLiveDrawSurfaceSerial(surface))
        return nullptr;
    // Borrowed: the wrapper does not end this surface, and no bitmap stands behind it. A script
    // may keep the handle after the drawing pass, but the serial recorded now stops matching once
    // the surface is no longer live. Each call makes a separate wrapper, even for the same
    // surface.
    return new DrawSurfaceWrapper(surface, false, nullptr);
}

// ---- registration

struct SEnumValue
{
    const char* name;
    int value;
};

// The type has to be registered before its values, which refer to it by name.
void RegisterEnum(asIScriptEngine* engine, const char* name, std::initializer_list<SEnumValue> values)
{
    engine->RegisterEnum(name);
    for (const SEnumValue& v : values)
        engine->RegisterEnumValue(name, v.name, v.value);
}

// The engine copies handles through AddRef and drops them through Release, and the wrapper deletes
// itself at zero. No factory behaviour is registered, so scripts obtain these objects only from
// functions and methods that return them. The size is 0 because scripts hold such types by
// reference.
template <class TWrapper>
void RegisterCounted(asIScriptEngine* engine, const char* type)
{
    engine->RegisterObjectType(type, 0, asOBJ_REF);
    engine->RegisterObjectBehaviour(type, asBEHAVE_ADDREF, "void f()", asMETHOD(TWrapper, AddRef),
                                    asCALL_THISCALL);
    engine->RegisterObjectBehaviour(type, asBEHAVE_RELEASE, "void f()", asMETHOD(TWrapper, Release),
                                    asCALL_THISCALL);
}

// With asOBJ_NOCOUNT a script handle neither extends nor ends the facet's life. It can therefore
// outlast the surface, which is why the facet functions begin with Live.
void RegisterFacet(asIScriptEngine* engine, const char* type)
{
    engine->RegisterObjectType(type, 0, asOBJ_REF | asOBJ_NOCOUNT);
}

// Serves both pattern types with methods bound on the base class. A gradient's pointer is used as
// a DrawPatternWrapper pointer without adjustment, so that base must stay at the start of
// GradientDrawPatternWrapper.
void RegisterPatternMethods(asIScriptEngine* engine, const char* type)
{
    engine->RegisterObjectMethod(type, "void SelectAsSource()", asMETHOD(DrawPatternWrapper, SelectAsSource),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void SelectAsMask()", asMETHOD(DrawPatternWrapper, SelectAsMask),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void SetExtend(PatternExtend ext)", asFUNCTION(SetExtend),
                                 asCALL_CDECL_OBJFIRST);
    engine->RegisterObjectMethod(type, "void SetFilter(PatternFilter filter)", asFUNCTION(SetFilter),
                                 asCALL_CDECL_OBJFIRST);
}

} // namespace

void RegisterGraphicsLibrary(asIScriptEngine* engine)
{
    if (!engine || std::strstr(asGetLibraryOptions(), "AS_MAX_PORTABILITY"))
        return;
    // The default namespace is engine-wide state: names registered from here on land in it, and
    // unqualified type names in the declarations are looked up there.
    engine->SetDefaultNamespace("Mv::Graphics");

    // The functions cast a script's number straight to the native enum, so these values must equal
    // the native enumerators.
    RegisterEnum(engine, "PatternExtend",
                 {{"kExtendNone", 0}, {"kExtendRepeat", 1}, {"kExtendReflect", 2}, {"kExtendPad", 3}});
    RegisterEnum(engine, "PatternFilter",
                 {{"kFilterFast", 0},
                  {"kFilterGood", 1},
                  {"kFilterBest", 2},
                  {"kFilterNearest", 3},
                  {"kFilterBilinear", 4},
                  {"kFilterGaussian", 5}});
    RegisterEnum(engine, "FontSlant", {{"kFontSlantNormal", 0}, {"kFontSlantItalic", 1}});
    RegisterEnum(engine, "FontWeight", {{"kFontWeightNormal", 0}, {"kFontWeightBold", 1}});
    // These values do not count from zero: the number itself reaches CreateBitmap, which compares
    // it with the native constants of the same names.
    RegisterEnum(engine, "EPixelFormat", {{"k8Bits", 8}, {"k24Bits", 24}, {"k32Bits", 32}});

    RegisterCounted<BitmapWrapper>(engine, "Bitmap");
    // The get_ prefix is AngelScript's pattern for a property accessor, here for a width that has
    // no setter.
    engine->RegisterObjectMethod("Bitmap", "int get_width()const", asFUNCTION(BitmapWidth),
                                 asCALL_CDECL_OBJFIRST);
    engine->RegisterObjectMethod("Bitmap", "int get_height()const", asFUNCTION(BitmapHeight),
                                 asCALL_CDECL_OBJFIRST);
    // The handle is declared "@" and not "@+", so the engine adds no reference of its own: the
    // count of 1 from the wrapper's constructor becomes the script's. Adding a "+" would leak each
    // bitmap. The string type must already be registered for this declaration to parse.
    engine->RegisterGlobalFunction("Bitmap@ LoadImageFile(const string &in filePath)", asFUNCTION(LoadImage),
                                   asCALL_CDECL);
    engine->RegisterGlobalFunction("bool SaveImageFile(const Bitmap& bmp,const string &in filePath)",
                                   asFUNCTION(SaveImage), asCALL_CDECL);
    // The default is spelled with its full namespace, so it reads the same wherever the calling
    // script stands.
    engine->RegisterGlobalFunction(
        "Bitmap@  CreateBitmap(int width,int height,EPixelFormat format=Mv::Graphics::k32Bits)",
        asFUNCTION(CreateBitmap), asCALL_CDECL);

    RegisterFacet(engine, "DrawSettings");
    // There is a setter only, so scripts can change the line width but not read it back.
    engine->RegisterObjectMethod("DrawSettings", "void set_lineWidth(double x)", asFUNCTION(SetLineWidth),
                                 asCALL_CDECL_OBJFIRST);

    RegisterFacet(engine, "DrawPath");
    // Each declaration must match its function's parameters exactly. asFUNCTION drops the C++
    // signature, so the engine cannot notice a mismatch and the call would pass wrong arguments.
    const struct
    {
        const char* declaration;
        asSFuncPtr function;
    } pathMethods[] = {
        {"void MoveTo(double x,double y)", asFUNCTION(MoveTo)},
        {"void LineTo(double x,double y)", asFUNCTION(LineTo)},
        {"void CurveTo(double x1,double y1,double x2, double y2,double x3, double y3)", asFUNCTION(CurveTo)},
        {"void Arc(double xc,double yc,double radius, double angle1,double angle2)", asFUNCTION(Arc)},
        {"void ArcNegative(double xc,double yc,double radius, double angle1,double angle2)",
         asFUNCTION(ArcNegative)},
        {"void Rectangle(double x1,double y1,double w, double h)", asFUNCTION(Rectangle)},
        {"void Text(const string &in)", asFUNCTION(PathText)},
        {"void NewSubPath()", asFUNCTION(NewSubPath)},
        {"void Close()", asFUNCTION(ClosePath)},
        {"void Clear()", asFUNCTION(ClearPath)},
    };
    for (const auto& method : pathMethods)
        engine->RegisterObjectMethod("DrawPath", method.declaration, method.function, asCALL_CDECL_OBJFIRST);

    RegisterFacet(engine, "DrawTransform");
    engine->RegisterObjectMethod("DrawTransform", "void Translate(double x,double y)", asFUNCTION(Translate),
                                 asCALL_CDECL_OBJFIRST);
    engine->RegisterObjectMethod("DrawTransform", "void Scale(double sx,double sy)", asFUNCTION(Scale),
                                 asCALL_CDECL_OBJFIRST);
    engine->RegisterObjectMethod("DrawTransform", "void Rotate(double x)", asFUNCTION(Rotate),
                                 asCALL_CDECL_OBJFIRST);

    // The pattern types come before the factory, whose declarations return handles to them.
    RegisterCounted<DrawPatternWrapper>(engine, "DrawPattern");
    RegisterPatternMethods(engine, "DrawPattern");

    // Counted through the base class, which holds AddRef, Release and the count. Its virtual
    // destructor lets Release delete the whole gradient wrapper.
    RegisterCounted<DrawPatternWrapper>(engine, "GradientDrawPattern");
    RegisterPatternMethods(engine, "GradientDrawPattern");
    engine->RegisterObjectMethod("GradientDrawPattern",
                                 "void AddColorStopRGB(double offset,double r,double g,double b)",
                                 asMETHOD(GradientDrawPatternWrapper, AddColorStopRGB), asCALL_THISCALL);
    engine->RegisterObjectMethod("GradientDrawPattern",
                                 "void AddColorStopRGBA(double offset,double r,double g,double b,double a)",
                                 asMETHOD(GradientDrawPatternWrapper, AddColorStopRGBA), asCALL_THISCALL);

    // One type serves two places: a Context returns it for both its source and its mask.
    RegisterFacet(engine, "DrawPatternSelect");
    engine->RegisterObjectMethod("DrawPatternSelect", "void SetRGB(double r,double g,double b)",
                                 asFUNCTION(SetRGB), asCALL_CDECL_OBJFIRST);
    engine->RegisterObjectMethod("DrawPatternSelect", "void SetRGBA(double r,double g,double b,double a)",
                                 asFUNCTION(SetRGBA), asCALL_CDECL_OBJFIRST);
    // With only a bitmap given, the script gets position 0, 0, no extend and the bilinear filter.
    engine->RegisterObjectMethod("DrawPatternSelect",
                                 "void SetBitmap(const Bitmap& bmp,double x=0, double y=0,"
                                 "PatternExtend ext=Mv::Graphics::kExtendNone,"
                                 "PatternFilter filter=Mv::Graphics::kFilterBilinear)",
                                 asFUNCTION(SetBitmap), asCALL_CDECL_OBJFIRST);

    RegisterFacet(engine, "DrawPatternFactory");
    engine->RegisterObjectMethod("DrawPatternFactory", "DrawPattern@ NewRGB(double r,double g,double b)",
                                 asFUNCTION(NewRGB), asCALL_CDECL_OBJFIRST);
    engine->RegisterObjectMethod("DrawPatternFactory",
                                 "DrawPattern@ NewRGBA(double r,double g,double b,double a)",
                                 asFUNCTION(NewRGBA), asCALL_CDECL_OBJFIRST);
    engine->RegisterObjectMethod(
        "DrawPatternFactory",
        "GradientDrawPattern@ NewLinearGradient(double x0,double y0,double x1,double y1)",
        asFUNCTION(NewLinearGradient), asCALL_CDECL_OBJFIRST);
    // Arguments match by position: the script's radius1 and radius2 are radius0 and radius1 in
    // NewRadialGradient.
    engine->RegisterObjectMethod(
        "DrawPatternFactory",
        "GradientDrawPattern@ NewRadialGradient(double cx0,double cy0,double radius1,"
        "double cx1,double cy1,double radius2)",
        asFUNCTION(NewRadialGradient), asCALL_CDECL_OBJFIRST);

    RegisterFacet(engine, "DrawFont");
    engine->RegisterObjectMethod("DrawFont",
                                 "void SelectFontFace(const string &in family, "
                                 "FontSlant slant=Mv::Graphics::kFontSlantNormal, "
                                 "FontWeight weight=Mv::Graphics::kFontWeightNormal)",
                                 asFUNCTION(SelectFontFace), asCALL_CDECL_OBJFIRST);
    engine->RegisterObjectMethod("DrawFont", "void SetFontSize(double size)", asFUNCTION(SetFontSize),
                                 asCALL_CDECL_OBJFIRST);

    // Comes after the facet types, because the getters below name them as return types.
    RegisterCounted<DrawSurfaceWrapper>(engine, "Context");
    // A getter on a stale surface returns null where the declaration promises a reference. The
    // exception raised beforehand stops the script before that reference is used, so a getter that
    // returns null must raise too.
    const struct
    {
        const char* declaration;
        asSFuncPtr method;
    } contextMethods[] = {
        {"DrawSettings& get_settings()", asMETHOD(DrawSurfaceWrapper, GetSettings)},
        {"DrawPath& get_path()", asMETHOD(DrawSurfaceWrapper, GetPath)},
        {"DrawPatternSelect& get_source()", asMETHOD(DrawSurfaceWrapper, GetSource)},
        {"DrawPatternSelect& get_mask()", asMETHOD(DrawSurfaceWrapper, GetMask)},
        {"DrawTransform& get_transform()", asMETHOD(DrawSurfaceWrapper, GetTransform)},
        {"DrawFont& get_font()", asMETHOD(DrawSurfaceWrapper, GetFont)},
        {"DrawPatternFactory& get_patterns()", asMETHOD(DrawSurfaceWrapper, GetPatterns)},
        {"void Paint()", asMETHOD(DrawSurfaceWrapper, Paint)},
        {"void PaintWithAlpha(double alpha)", asMETHOD(DrawSurfaceWrapper, PaintWithAlpha)},
        {"void PaintWithMask()", asMETHOD(DrawSurfaceWrapper, PaintWithMask)},
        {"void StrokePath()", asMETHOD(DrawSurfaceWrapper, StrokePath)},
        {"void FillPath()", asMETHOD(DrawSurfaceWrapper, FillPath)},
        {"void ClipWithPath()", asMETHOD(DrawSurfaceWrapper, ClipWithPath)},
        {"void SaveState()", asMETHOD(DrawSurfaceWrapper, SaveState)},
        {"void RestoreState()", asMETHOD(DrawSurfaceWrapper, RestoreState)},
    };
    for (const auto& method : contextMethods)
        engine->RegisterObjectMethod("Context", method.declaration, method.method, asCALL_THISCALL);
    // Kept out of the table because it goes through a free function, which needs another calling
    // convention than the wrapper's own methods.
    engine->RegisterObjectMethod("Context", "void WriteText(const string &in)", asFUNCTION(ContextWriteText),
                                 asCALL_CDECL_OBJFIRST);

    // Registered only now because the declaration returns a Context, a type that did not exist
    // when Bitmap was set up.
    engine->RegisterObjectMethod("Bitmap", "Context@ BuildContext()", asFUNCTION(BuildContext),
                                 asCALL_CDECL_OBJFIRST);
    engine->RegisterGlobalFunction("Context@ GetCurrentContext()", asFUNCTION(GetCurrentContext),
                                   asCALL_CDECL);

    // Without this, whatever is registered next on the engine would land in "Mv::Graphics".
    engine->SetDefaultNamespace("");
}

} // namespace Morvo::AngelScriptEngine
