// 3D view elements: the OpenGL viewer and the 3D objects placed in it.
// Every element pushes one 3D parent, also when it fails, so that each
// close pops its own.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/objects3d/C3DColorSurface.h"
#include "controls/objects3d/C3DGrid.h"
#include "controls/objects3d/C3DXYZCurves.h"
#include "elements/C3DGLScriptObject.h"
#include "elements/WidgetProperties.h"

#include "core/events/TCommand.h"
#include "core/log/IMessageLog.h"
#include "datamodel/binding/CAction.h"
#include "dsp/descriptions/CStringInfo.h"
#include "gui/skin/ISkinUI.h"
#include "opengl/CGUI3DObjectViewer.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/parser/CSkinParser.h"

#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using GUI::OpenGL::COpenGLWidget;

namespace
{

Graphics::CRGBColor ToRGB(SColor color)
{
    return {color.r, color.g, color.b};
}

// The driver strings as texts for a string binding.
class COpenGLStrings
{
public:
    // Keeps a reference only, so the view has to outlive this object.
    explicit COpenGLStrings(const GUI::OpenGL::COpenGLWidgetBase& view) : m_view(view) {}
    const char* GetVendor() const { return m_view.GetVendor().GetString(); }
    const char* GetRenderer() const { return m_view.GetRenderer().GetString(); }
    const char* GetVersion() const { return m_view.GetVersion().GetString(); }

private:
    const GUI::OpenGL::COpenGLWidgetBase& m_view;
};

// One row of the property tables in OnView3D: the name's last part, the accessors as member
// pointers and the range to publish. changed may be null, as it is for the ratios, so only code
// that knows its table may call through it.
struct SViewProperty
{
    const char* word;
    float (COpenGLWidget::*get)() const;
    void (COpenGLWidget::*set)(float);
    Core::IEventProvider& (COpenGLWidget::*changed)();
    double min;
    double max;
};

// "points" 0, "wireframe" 1, anything else solid.
int ReadDrawStyle(const IConstNamedAttributes& attributes)
{
    if (AttributeEquals(attributes, "draw_style", "points"))
        return 0;
    if (AttributeEquals(attributes, "draw_style", "wireframe"))
        return 1;
    return 2;
}

} // namespace

// Creates the viewer with its root object, publishes the requested properties and attaches the
// widget. The root becomes the 3D parent, so the elements inside add themselves to it until
// OnView3DClose pops it.
bool CSkinUIElementsHandler::OnView3D(const IConstNamedAttributes& attributes)
{
    // Comes before the nesting check, so the refused viewer has its text style pushed as well.
    PushTextStyle(attributes, false);
    if (GetCurrent3DParent())
    {
        Log(Core::IMessageLog::kError, "Cannot instantiate a 3D viewer within another");
        // A refused viewer still gets its closing call. Pushing the current 3D parent, container
        // and parent once more gives that close something to pop and leaves the outer viewer's
        // entries in place.
        Push3DParent(GetCurrent3DParent());
        PushContainer(GetCurrentContainer());
        // A copy is taken first, so what is pushed cannot be a reference into the very stack that
        // is about to grow.
        const SParent parent = GetCurrentParent();
        PushParent(parent);
        return false;
    }
    // The root is made first because the viewer takes it in its constructor, and because the
    // elements inside need it as their parent.
    auto* root = new GUI::OpenGL::C3DCompositeObject();
    Push3DParent(root);
    auto* viewer = new GUI::OpenGL::CGUI3DObjectViewer(root);

    // Attributes are read as double while the viewer takes float, so the narrowing is done in this
    // one place.
    auto number = [&attributes](const char* name, double fallback)
    {
        return static_cast<float>(GetDoubleAttribute(attributes, name, fallback));
    };
    viewer->SetXRatio(number("x_ratio", 1));
    viewer->SetYRatio(number("y_ratio", 1));
    viewer->SetZRatio(number("z_ratio", 1));
    viewer->SetDefaultTranslationX(number("transform.tx", 0));
    viewer->SetDefaultTranslationY(number("transform.ty", 0));
    // The only default that is not 0 among the transforms: -2 lies inside the range of -20 to 0
    // published for it below.
    viewer->SetDefaultTranslationZ(number("transform.tz", -2));
    viewer->SetDefaultRotationX(number("transform.rx", 0));
    viewer->SetDefaultRotationY(number("transform.ry", 0));
    viewer->SetDefaultRotationZ(number("transform.rz", 0));
    // Has to follow the six defaults, and has to come before the transform getters are read for
    // the published properties.
    viewer->ResetView();

    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    // -1 stands for a missing attribute. Such a side gets size 0 here and is reported to
    // AttachNativeWidget by the matching flag at the end: with only height="200" the size is 0 by
    // 200 and the flags are true and false.
    const Core::C2DSize size(width < 0 ? 0 : width, height < 0 ? 0 : height);
    viewer->SetSize(size);
    const bool persistent = AttributeEquals(attributes, "persistent_viewpoint", "true");

    bool result = true;
    ISkinModel& model = GetTargetModel();
    ISkinModelExposure* referenced = m_reader.GetReferencedObjects();
    CWidgetPropertyPublisher publisher(model, referenced, attributes.GetValue("id"));
    const char* id = attributes.GetValue("id");
    // Without an id no property is published, nor is the view's capture added as a source.
    if (id && *id)
    {
        using Wrapper = COpenGLWidget;
        // The ratios get neither a change event nor capture events, unlike the transforms below.
        const SViewProperty ratios[] = {
            {"x_ratio", &COpenGLWidget::GetXRatio, &COpenGLWidget::SetXRatio, nullptr, 0, 1},
            {"y_ratio", &COpenGLWidget::GetYRatio, &COpenGLWidget::SetYRatio, nullptr, 0, 1},
            {"z_ratio", &COpenGLWidget::GetZRatio, &COpenGLWidget::SetZRatio, nullptr, 0, 1},
        };
        // publisher.Add stands left of the && so that one failed property does not keep the
        // following ones from being published, while result still remembers the failure.
        for (const SViewProperty& p : ratios)
            if (const std::string name = publisher.WantedName("", p.word); !name.empty())
                result = publisher.Add(
                             name, DataModel::CreateCaptureValueWrapper<Wrapper, IConstParamInfo, CParamInfo>(
                                       viewer, WidgetProperties::Real(name, p.min, p.max, (viewer->*p.get)()),
                                       p.get, p.set, nullptr, nullptr, nullptr, nullptr, nullptr)) &&
                         result;
        m_skinData.AddCaptureSource(&viewer->GetCapture());

        // The view's own turning and zooming reach these through its
        // events and gestures.
        const SViewProperty transforms[] = {
            {"transform.rx", &COpenGLWidget::GetRotationX, &COpenGLWidget::SetRotationX,
             &COpenGLWidget::GetRotationXChangedEvent, -180, 180},
            {"transform.ry", &COpenGLWidget::GetRotationY, &COpenGLWidget::SetRotationY,
             &COpenGLWidget::GetRotationYChangedEvent, -180, 180},
            {"transform.rz", &COpenGLWidget::GetRotationZ, &COpenGLWidget::SetRotationZ,
             &COpenGLWidget::GetRotationZChangedEvent, -180, 180},
            {"transform.tx", &COpenGLWidget::GetTranslationX, &COpenGLWidget::SetTranslationX,
             &COpenGLWidget::GetTranslationXChangedEvent, -10, 10},
            {"transform.ty", &COpenGLWidget::GetTranslationY, &COpenGLWidget::SetTranslationY,
             &COpenGLWidget::GetTranslationYChangedEvent, -10, 10},
            {"transform.tz", &COpenGLWidget::GetTranslationZ, &COpenGLWidget::SetTranslationZ,
             &COpenGLWidget::GetTranslationZChangedEvent, -20, 0},
        };
        // The capture's begin and end events go to each transform, so that a drag in the view can
        // be told from single changes.
        Core::ICapture& gesture = viewer->GetCapture();
        for (const SViewProperty& p : transforms)
        {
            const std::string name = publisher.WantedName("", p.word);
            if (name.empty())
                continue;
            // The current value, read through p.get, goes into the description. The event is
            // fetched through p.changed, which is set in all six rows.
            result = publisher.Add(name,
                                   DataModel::CreateCaptureValueWrapper<Wrapper, IConstParamInfo, CParamInfo>(
                                       viewer, WidgetProperties::Real(name, p.min, p.max, (viewer->*p.get)()),
                                       p.get, p.set, nullptr, nullptr, &(viewer->*p.changed)(),
                                       gesture.GetBeginCaptureEvent(), gesture.GetEndCaptureEvent())) &&
                     result;
            // Only properties that are wanted get this far, so a persistent viewpoint covers just
            // the transforms that have a name, not all six.
            if (persistent)
                m_reader.AddPersistentObject(name.c_str());
        }

        using Strings = COpenGLStrings;
        struct SStringProperty
        {
            const char* word;
            const char* (Strings::*get)() const;
        };
        const SStringProperty strings[] = {{"vendor", &Strings::GetVendor},
                                           {"renderer", &Strings::GetRenderer},
                                           {"version", &Strings::GetVersion}};
        // One text object serves all three strings. It is created when the first of them is
        // wanted, so a view that publishes none has no such object.
        Strings* texts = nullptr;
        for (const SStringProperty& p : strings)
        {
            const std::string name = publisher.WantedName("", p.word);
            if (name.empty())
                continue;
            if (!texts)
            {
                texts = new Strings(*viewer);
                // Handed to the model at once, because the wrappers made below only carry its
                // address.
                AdoptObject(model, texts);
            }
            DataModel::Objects::CStringInfo info(name.c_str());
            result =
                model.AddObject(
                    name.c_str(),
                    DataModel::CreateConstCaptureValueWrapper<Strings, DataModel::Objects::IConstStringInfo,
                                                              DataModel::Objects::CStringInfo>(
                        texts, info, p.get, nullptr, nullptr, nullptr),
                    referenced, 1) &&
                result;
        }
    }

    // Runs after the properties are published, and whatever they returned, since the call stands
    // left of the &&.
    result = SetupNativeWidget(viewer, attributes) && result;
    // Attached even after an earlier failure, so the viewer is not left without an owner and the
    // closing call finds the same state either way.
    return AttachNativeWidget(viewer, attributes, size, width < 0, height < 0, true) && result;
}

// Undoes OnView3D in both its outcomes: one 3D parent goes here, the rest is left to the common
// widget close.
bool CSkinUIElementsHandler::OnView3DClose()
{
    Pop3DParent();
    return OnWidgetClose();
}

// Pairs with the single push that each 3D object element makes, whether it succeeded or not.
bool CSkinUIElementsHandler::On3DObjectClose()
{
    Pop3DParent();
    return true;
}

// Last step shared by the 3D object elements: hooks the object into the current parent, makes it
// the parent of what follows and applies the common attributes. Callers pass null when there is no
// parent to take the object.
bool CSkinUIElementsHandler::Add3DObject(GUI::OpenGL::I3DObject* object,
                                         const IConstNamedAttributes& attributes)
{
    if (!object)
    {
        Log(Core::IMessageLog::kError, "Cannot create 3D Object outside of a 3D Viewer");
        // Null is pushed so that the close has its entry. Elements nested in the refused one then
        // find no parent and are refused in turn.
        Push3DParent(nullptr);
        return false;
    }
    // Relies on the callers having checked that a current parent exists. The object is added
    // before its setup, so the parent knows it even when Setup3DObject fails.
    GetCurrent3DParent()->AddChild(object);
    Push3DParent(object);
    return Setup3DObject(*object, attributes);
}

// Builds a curve object from two curve viewers, one for each coordinate, and publishes its number
// of positions on request.
bool CSkinUIElementsHandler::OnXYCurves3D(const IConstNamedAttributes& attributes)
{
    // The object's bindings must not outlive a refused object.
    if (!GetCurrent3DParent())
        return Add3DObject(nullptr, attributes);
    ISkinModel& model = GetTargetModel();
    using DataModel::GUIWidgets::C3DXYZCurves;
    // Both viewers start on the model's placeholder curve, so they have something valid to refer
    // to until BindCurve's link provides a real one.
    auto* curves = new C3DXYZCurves(*model.GetNotFoundCurve(), *model.GetNotFoundCurve());
    BindCurve(curves->GetXViewer(), attributes, "x_");
    BindCurve(curves->GetYViewer(), attributes, "y_");
    // SetupCurveViewer appends its own axis prefix, so the first viewer's settings are read from
    // names that start with "x_curve.x_" and "x_curve.y_". The binding above uses the shorter
    // "x_".
    bool result = SetupCurveViewer(curves->GetXViewer(), attributes, "x_curve.");
    result = SetupCurveViewer(curves->GetYViewer(), attributes, "y_curve.") && result;
    // Without "color" the curve takes the text colour in force around it.
    curves->SetColor(ToRGB(GetColorAttribute(attributes, "color", GetCurrentTextColor())));
    curves->SetPositionsCount(GetIntAttribute(attributes, "positions_count", 1024));

    CWidgetPropertyPublisher publisher(model, m_reader.GetReferencedObjects(), attributes.GetValue("id"));
    if (const std::string name = publisher.WantedName("", "positions_count"); !name.empty())
        result =
            publisher.Add(
                name,
                DataModel::CreateCaptureValueWrapper<C3DXYZCurves, IConstParamInfo, CParamInfo>(
                    curves, WidgetProperties::Whole(name.c_str(), 0, 2147483647, curves->GetPositionsCount()),
                    &C3DXYZCurves::GetPositionsCount, &C3DXYZCurves::SetPositionsCount, nullptr, nullptr,
                    nullptr, nullptr, nullptr)) &&
            result;
    // Add3DObject stands left of the && because it pushes the 3D parent: skipping it after an
    // earlier failure would make the close pop someone else's entry. The other object elements do
    // the same.
    return Add3DObject(curves, attributes) && result;
}

bool CSkinUIElementsHandler::OnColorSurface3D(const IConstNamedAttributes& attributes)
{
    // Checked before anything is created, as for the curves, so a refused surface leaves no
    // bindings behind.
    if (!GetCurrent3DParent())
        return Add3DObject(nullptr, attributes);
    ISkinModel& model = GetTargetModel();
    using DataModel::GUIWidgets::C3DColorSurface;
    // Starts on the placeholder surface, for the same reason as the curves.
    auto* surface = new C3DColorSurface(*model.GetNotFoundSurface());
    BindSurface(surface->GetViewer(), attributes);
    // A null prefix means that the axis settings are read from plain names starting with "x_",
    // "y_" and "z_".
    bool result = SetupSurfaceViewer(surface->GetViewer(), attributes, nullptr);
    surface->SetLowColor(ToRGB(GetColorAttribute(attributes, "low_color", SColor{0, 0, 0})));
    surface->SetHighColor(ToRGB(GetColorAttribute(attributes, "high_color", SColor{255, 255, 255})));
    surface->SetDrawStyle(ReadDrawStyle(attributes));

    CWidgetPropertyPublisher publisher(model, m_reader.GetReferencedObjects(), attributes.GetValue("id"));
    if (const std::string name = publisher.WantedName("", "draw_style"); !name.empty())
    {
        CParamInfo info =
            WidgetProperties::Choice(name.c_str(), 2, surface->GetDrawStyle(), "wireframe;solid");
        // ReadDrawStyle counts wireframe as 1 and solid as 2, so the two words have to start at 1.
        // Points, 0, is a value for the attribute and lies below the published range.
        info.SetMin(1);
        result = publisher.Add(
                     name, DataModel::CreateCaptureValueWrapper<C3DColorSurface, IConstParamInfo, CParamInfo>(
                               surface, info, &C3DColorSurface::GetDrawStyle, &C3DColorSurface::SetDrawStyle,
                               nullptr, nullptr, nullptr, nullptr, nullptr)) &&
                 result;
    }
    return Add3DObject(surface, attributes) && result;
}

bool CSkinUIElementsHandler::OnGrid3D(const IConstNamedAttributes& attributes)
{
    if (!GetCurrent3DParent())
        return Add3DObject(nullptr, attributes);
    // All three axes start on the description of the placeholder parameter. BindParamInfo sets up
    // the link to the real one and the way back.
    const IConstParamInfo& placeholder = GetTargetModel().GetNotFoundParam()->GetInfo();
    auto* grid = new DataModel::GUIWidgets::C3DGrid(placeholder, placeholder, placeholder);
    bool result = true;
    DataModel::Controls::CParamViewerConfig* axes[] = {&grid->GetXConfig(), &grid->GetYConfig(),
                                                       &grid->GetZConfig()};
    const char* prefixes[] = {"x_", "y_", "z_"};
    for (int axis = 0; axis < 3; ++axis)
    {
        // The call comes first, so a failing axis does not stop the others from being configured
        // and bound.
        result = ApplyParamViewerConfig(*axes[axis], attributes, prefixes[axis]) && result;
        BindParamInfo(*axes[axis], attributes, prefixes[axis]);
    }
    return Add3DObject(grid, attributes) && result;
}

// Adds an object that is drawn by a script function. The checks run in order, engine, script and
// parent, and each way out pushes one 3D parent.
bool CSkinUIElementsHandler::OnGLObject3D(const IConstNamedAttributes& attributes)
{
    // Null both when no engine has been created and when the engine does not implement
    // IScriptLoader, since dynamic_cast passes a null pointer through.
    auto* loader = dynamic_cast<IScriptLoader*>(m_reader.GetScriptEngineIfCreated());
    if (!loader)
    {
        Log(Core::IMessageLog::kError, "no script engine available, cannot use script.");
        // Pushing the current parent again keeps the close balanced, and elements nested in this
        // one attach to the enclosing object instead. The result is true, so lacking an engine is
        // logged but does not count as a failure.
        Push3DParent(GetCurrent3DParent());
        return true;
    }
    const char* code = attributes.GetValue("render_script");
    if (!code || !*code)
    {
        Log(Core::IMessageLog::kError, "render_script attribute is empty");
        Push3DParent(GetCurrent3DParent());
        return false;
    }
    if (!GetCurrent3DParent())
        return Add3DObject(nullptr, attributes);
    ISkinModel& model = GetTargetModel();
    // Marks the objects listed in "requires" as referenced before the script is declared.
    m_reader.MarkReferencedList(attributes.GetValue("requires"), model.GetExposedObjects());
    // Requested before the function is declared, so the library is asked for ahead of the code
    // that draws with it.
    loader->RequestLibrary("OpenGL");
    const int line = m_parser.GetCurrentLine();
    // The line passed is one less than the parser's, but not below 0: 12 becomes 11, and 0 stays
    // 0.
    Core::ICommand* render = loader->DeclareFunction(code, attributes.GetValue("id"),
                                                     m_parser.GetCurrentFile(), line > 0 ? line - 1 : 0);
    if (render)
        AdoptObject<Core::ICommand>(model, render);

    // render may be null here. The object is created and added all the same, which keeps the 3D
    // parent stack in step.
    auto* object = new C3DGLScriptObject(render);
    const bool result = Add3DObject(object, attributes);
    model.AddDisconnect(object, 0);
    CWidgetPropertyPublisher publisher(model, m_reader.GetReferencedObjects(), attributes.GetValue("id"));
    if (const std::string name = publisher.WantedName("", "Invalidate"); !name.empty())
    {
        // The action calls NotifyChanged on the object, which lets a skin ask for a redraw. It
        // holds the object's address, so it must not be run after the object is gone.
        auto* action =
            new DataModel::Objects::CAction(new Core::TCommand<GUI::OpenGL::C3DObjectBase>(
                                                object, &GUI::OpenGL::C3DObjectBase::NotifyChanged),
                                            true);
        action->GetWritableInfo().SetName("Invalidate");
        model.AddObject(name.c_str(), static_cast<DataModel::IConstActionWrapper*>(action),
                        m_reader.GetReferencedObjects(), 1);
    }
    return result;
}

} // namespace Morvo::AppEngine
