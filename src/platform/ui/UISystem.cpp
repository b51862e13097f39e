/*
 * Lays out, draws and hit-tests the registered canvases, and turns pointer positions into calls on
 * handler components. Drawing, hit testing and the rectangle queries share one traversal, Walk,
 * which hands out each object with its rectangle, alpha and clip already resolved, so what is seen
 * and what can be pressed follow the same geometry. Presses, releases and scrolls apply the
 * layout, cast a ray, then climb from the hit object to a handler. A press leaves its state in
 * pointers_ under the pointer's id; later moves and releases need that entry and do nothing
 * without it. Handlers are held through handles and resolved again before use, because a callback
 * may destroy objects.
 */
#include "platform/ui/UISystem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/render/EngineService.hpp"
#include "platform/render/RenderBackend.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/LayoutGroup.hpp"
#include "platform/ui/RectMask.hpp"
#include "platform/ui/UIRect.hpp"

namespace engine {
namespace {
enum HandlerKind { kPress = 0, kDrag = 1, kScroll = 2 };

// Decides who may receive a new press, drag or scroll: the component must be active, enabled and
// willing to take that kind. Any kind other than kPress and kDrag is asked as a scroll.
PointerHandler* AsHandler(Component* c, int kind) {
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (!h || !c->isActiveAndEnabled() || c->destroyed()) return nullptr;
    bool takes = kind == kPress ? h->HandlesPress() : kind == kDrag ? h->HandlesDrag() : h->HandlesScroll();
    return takes ? h : nullptr;
}

// Looser than AsHandler on purpose of delivery: a control disabled between press and release still
// resolves, so it gets its OnPointerUp or OnEndDrag. Only a destroyed one yields null.
PointerHandler* Resolve(const Handle<Component>& h) {
    Component* c = h.get();
    if (!c || c->destroyed()) return nullptr;
    return dynamic_cast<PointerHandler*>(c);
}

// Rounds outwards so that partly covered pixels stay inside the clip: x from 10.4 to 20.2 becomes
// 10 to 21, a width of 11. An inverted rectangle ends with size 0.
RectI ToPixels(const RectF& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

/// One visited object: its rectangles in canvas units and what the branch above it decided.
struct UISystem::Node {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    RectF layout;                          // without scaling
    // Normalised to a non-negative size, even where a negative scale mirrors the branch.
    RectF visual;                          // with the scales of the branch
    float sx = 1, sy = 1, tx = 0, ty = 0;  // layout → visual: v = s·l + t
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    // Meaningful only while `clipped` is true.
    RectF clip;  // visual units
};

UISystem& UISystem::Of(Engine& engine) {
    return GetOrCreateSubsystem<UISystem>(engine);
}

UISystem* UISystem::Find(Engine& engine) {
    return engine.Get<UISystem>();
}

// Raises sizes below 1 to 1, so readers of the screen size do not meet zero or a negative number.
void UISystem::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

// A second registration is ignored; a duplicate entry would be laid out and drawn twice. The list
// holds plain pointers, so a canvas has to unregister before it dies.
void UISystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::Unregister(Canvas* c) {
    std::erase(canvases_, c);
}

// Returns a sorted copy and leaves the list in registration order. The stable sort keeps that
// order among canvases with equal sortingOrder, so the later registered one is drawn on top.
std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out = canvases_;
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Visits the canvas and its active descendants depth first, each parent before its children and
// siblings in order. That is the painting order, and Raycast relies on it as well: whatever is
// visited later lies on top.
template <class Visit>
void UISystem::Walk(Canvas& canvas, Visit&& visit) {
    struct Rec {
        static void Go(const Node& parent, GameObject& obj, Visit& visit) {
            // Each level works on its own copy, so an object's scale, alpha or clip reaches its
            // children but not its siblings.
            Node n = parent;
            n.object = &obj;
            // Resolved against the parent's unscaled rectangle; scales enter only through the map
            // below. An object without a UIRect keeps its parent's rectangle.
            if (const UIRect* r = obj.GetComponent<UIRect>()) n.layout = r->RectIn(parent.layout);
            Vector2 s = obj.transform().localScale();
            if (s.x != 1.0f || s.y != 1.0f) {
                // Scale about the pivot: v = S·(l − p) + p, composed after the parent's map.
                const UIRect* r = obj.GetComponent<UIRect>();
                Vector2 pv = r ? r->pivot : Vector2{0.5f, 0.5f};
                float px = n.layout.x + n.layout.w * pv.x, py = n.layout.y + n.layout.h * pv.y;
                // Chosen so that the pivot maps to itself. A rectangle from 100 to 300 with its
                // pivot at 200 and a scale of 0.5 gets ltx = 100, so its edges land on 150 and
                // 250.
                float ltx = px - s.x * px, lty = py - s.y * py;
                n.tx = parent.sx * ltx + parent.tx;
                n.ty = parent.sy * lty + parent.ty;
                n.sx = parent.sx * s.x;
                n.sy = parent.sy * s.y;
            }
            float x0 = n.sx * n.layout.x + n.tx, x1 = n.sx * n.layout.xMax() + n.tx;
            float y0 = n.sy * n.layout.y + n.ty, y1 = n.sy * n.layout.yMax() + n.ty;
            // A negative scale swaps the two edges, hence the minimum and the absolute size.
            n.visual = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
            if (const CanvasGroup* g = obj.GetComponent<CanvasGroup>(); g && g->enabled()) {
                // Nested groups multiply, so 0.5 inside 0.5 shows at 0.25. A group that ignores
                // its parents starts again from 1.
                n.alpha = (g->ignoreParentGroups ? 1.0f : n.alpha) * std::clamp(g->alpha, 0.0f, 1.0f);
                // Once a group above does not block raycasts, a blocking group below cannot turn
                // that back on unless it ignores its parents.
                n.blocks = (g->ignoreParentGroups ? true : n.blocks) && g->blocksRaycasts;
            }
            if (const RectMask* m = obj.GetComponent<RectMask>(); m && m->enabled()) {
                // Nested masks can only shrink the area. The clip is set before the visit, so it
                // applies to the mask's own graphics as well as its children.
                n.clip = n.clipped ? n.clip.Intersect(n.visual) : n.visual;
                n.clipped = true;
            }
            visit(n);
            for (Transform* child : obj.transform().children()) {
                GameObject& c = child->gameObject();
                // Checking activeSelf is enough here: the root was checked with activeInHierarchy,
                // and the descent stops at an inactive object.
                if (!c.activeSelf() || c.destroyed()) continue;
                if (c.GetComponent<Canvas>()) continue;  // a nested canvas is its own root
                Go(n, c, visit);
            }
        }
    };
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy()) return;
    Node top;
    top.canvas = &canvas;
    top.layout = canvas.CanvasRect();
    top.object = &root;
    // The canvas object itself: its rectangle is the whole canvas.
    Node n = top;
    // The root is handled apart from Rec::Go: its UIRect, scale and RectMask are not consulted,
    // and with no group above it ignoreParentGroups makes no difference.
    if (const CanvasGroup* g = root.GetComponent<CanvasGroup>(); g && g->enabled()) {
        n.alpha = std::clamp(g->alpha, 0.0f, 1.0f);
        n.blocks = g->blocksRaycasts;
    }
    n.visual = n.layout;
    visit(n);
    for (Transform* child : root.transform().children()) {
        GameObject& c = child->gameObject();
        if (!c.activeSelf() || c.destroyed() || c.GetComponent<Canvas>()) continue;
        Rec::Go(n, c, visit);
    }
}

void UISystem::UpdateLayout() {
    // Canvases lay out independently, so their order does not matter here; walking the list in
    // place keeps a frame without drawing free of allocations.
    for (size_t i = 0; i < canvases_.size(); ++i) {
        // Read by index, so a list that grows while a layout runs does not invalidate the loop.
        Canvas* canvas = canvases_[i];
        struct Rec {
            static void Go(GameObject& obj) {
                // Parents go first, so that a nested group arranges its children after the group
                // above it has arranged the nested group itself.
                if (LayoutGroup* g = obj.GetComponent<LayoutGroup>(); g && g->enabled()) g->ApplyLayout();
                for (Transform* child : obj.transform().children()) {
                    GameObject& c = child->gameObject();
                    if (!c.activeSelf() || c.destroyed() || c.GetComponent<Canvas>()) continue;
                    Go(c);
                }
            }
        };
        if (canvas->gameObject().activeInHierarchy()) Rec::Go(canvas->gameObject());
    }
}

void UISystem::Draw(RenderBackend& backend) {
    UpdateLayout();
    for (Canvas* canvas : SortedCanvases()) {
        const float scale = canvas->scaleFactor();
        // Mirrors the clip last given to the backend, so SetClip is called only on a change. Each
        // canvas starts without a clip, which the reset after its walk guarantees for the next
        // one.
        std::optional<RectI> current;
        Walk(*canvas, [&](const Node& n) {
            bool any = false;
            for (const auto& comp : n.object->components()) {
                auto* g = dynamic_cast<Graphic*>(comp.get());
                if (!g || !g->enabled() || g->destroyed()) continue;
                // The clip is settled at the object's first drawable graphic; objects that draw
                // nothing cause no clip change.
                if (!any) {
                    any = true;
                    std::optional<RectI> want;
                    if (n.clipped) want = ToPixels(canvas->CanvasToScreen(n.clip));
                    if (want != current) {
                        backend.SetClip(want);
                        current = want;
                    }
                }
                // The scale handed over combines the canvas scale with the size of the vertical
                // scale only: 1.5 with sy = -2 gives 3.
                UIDrawContext ctx{backend, canvas->CanvasToScreen(n.visual), n.alpha, scale * std::fabs(n.sy),
                                  current};
                g->DrawGraphic(ctx);
            }
        });
        if (current) backend.SetClip(std::nullopt);
    }
}

// Overwrites `top` with each later hit, so the last one in painting order wins. It does not apply
// the layout itself and works with the rectangles as they stand.
GameObject* UISystem::Raycast(Vector2 screen) {
    GameObject* top = nullptr;
    for (Canvas* canvas : SortedCanvases()) {
        const Vector2 p = canvas->ScreenToCanvas(screen);
        Walk(*canvas, [&](const Node& n) {
            // Rejects this object only and lets the walk go on, because a child may reach outside
            // its parent's rectangle.
            if (!n.blocks || !n.visual.Contains(p) || (n.clipped && !n.clip.Contains(p))) return;
            for (const auto& comp : n.object->components()) {
                auto* g = dynamic_cast<Graphic*>(comp.get());
                if (g && g->enabled() && !g->destroyed() && g->raycastTarget && g->HitsPoint(p)) {
                    top = n.object;
                    return;
                }
            }
        });
    }
    return top;
}

// The rectangle is neither cut by masks nor by the screen edges. It stays empty when the walk does
// not meet the object, for example when its canvas is not registered.
std::optional<RectF> UISystem::ScreenRectOf(const GameObject& obj) {
    UpdateLayout();
    const Canvas* owner = obj.GetComponentInParent<Canvas>();
    if (!owner || !obj.activeInHierarchy()) return std::nullopt;
    std::optional<RectF> found;
    for (Canvas* canvas : canvases_) {
        if (canvas != owner) continue;
        Walk(*canvas, [&](const Node& n) {
            if (n.object == &obj) found = canvas->CanvasToScreen(n.visual);
        });
    }
    return found;
}

std::vector<ShownObject> UISystem::ShownObjects() {
    UpdateLayout();
    std::vector<ShownObject> out;
    const RectF screenRect{0.0f, 0.0f, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
    for (Canvas* canvas : SortedCanvases()) {
        Walk(*canvas, [&](const Node& n) {
            // Children are judged on their own, since a group further down may ignore its parents
            // and be visible again.
            if (n.alpha <= 0.01f) return;
            RectF part = n.clipped ? n.visual.Intersect(n.clip) : n.visual;
            if (part.w <= 0.0f || part.h <= 0.0f) return;
            RectF onScreen = canvas->CanvasToScreen(part).Intersect(screenRect);
            if (onScreen.w < 1.0f || onScreen.h < 1.0f) return;
            out.push_back({n.object, onScreen, n.alpha, false});
        });
    }
    // Reachability is tested after the list is complete, with one full ray per object that carries
    // a press handler itself. A label inside a button keeps false, as its handler belongs to
    // another object.
    for (ShownObject& s : out) {
        Component* own = FindHandler(s.object, kPress);
        if (!own || &own->gameObject() != s.object) continue;
        GameObject* hit = Raycast(s.screen.center());
        // The ray may hit a child, such as the label on a button, so the handlers are compared and
        // not the objects.
        s.reachable = hit && FindHandler(hit, kPress) == own;
    }
    return out;
}

// Climbs from the object towards the root and takes the first match, in component order within one
// object. The canvas object itself is still searched before the climb ends.
Component* UISystem::FindHandler(GameObject* from, int kind) const {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components())
            if (AsHandler(comp.get(), kind)) return comp.get();
        if (t->gameObject().GetComponent<Canvas>()) break;  // handlers live under the canvas
    }
    return nullptr;
}

// Converts all points to the receiver's canvas units, so position, pressPosition and delta can be
// compared with each other; screenPosition stays in pixels. Without a receiver or canvas, pixels
// are used throughout.
PointerEvent UISystem::MakeEvent(int pointerId, Vector2 screen, Vector2 pressScreen, Vector2 lastScreen,
                                 Component* receiver, GameObject* hit) const {
    PointerEvent e;
    e.pointerId = pointerId;
    e.screenPosition = screen;
    e.hit = hit;
    const Canvas* canvas = receiver ? receiver->gameObject().GetComponentInParent<Canvas>() : nullptr;
    if (canvas) {
        e.position = canvas->ScreenToCanvas(screen);
        e.pressPosition = canvas->ScreenToCanvas(pressScreen);
        e.delta = e.position - canvas->ScreenToCanvas(lastScreen);
    } else {
        e.position = screen;
        e.pressPosition = pressScreen;
        e.delta = screen - lastScreen;
    }
    return e;
}

bool UISystem::PointerDown(Vector2 screen, int pointerId) {
    // A press whose release was missed is ended first at its last known point, so its handler
    // still gets OnPointerUp before the entry is replaced.
    if (pointers_.count(pointerId)) PointerUp(pointers_[pointerId].lastScreen, pointerId);
    UpdateLayout();
    GameObject* hit = Raycast(screen);
    // Pressing anywhere but the focused input takes the focus away from it.
    if (InputField* f = focused()) {
        bool inside = hit && hit->transform().IsChildOf(f->transform());
        if (!inside) SetFocus(nullptr);
    }
    PointerState st;
    st.pressScreen = st.lastScreen = screen;
    st.pressTarget = Handle<GameObject>(hit);
    // Press and drag are looked up separately and may land on different components, such as a
    // button inside a scrolling area.
    Component* press = FindHandler(hit, kPress);
    Component* drag = FindHandler(hit, kDrag);
    st.press = Handle<Component>(press);
    st.drag = Handle<Component>(drag);
    // Stored before the handler runs, so a callback that cancels pointers finds this press. A
    // press that hit nothing is stored too.
    pointers_[pointerId] = st;
    if (press) {
        PointerEvent e = MakeEvent(pointerId, screen, screen, screen, press, hit);
        if (PointerHandler* h = dynamic_cast<PointerHandler*>(press)) h->OnPointerDown(e);
    }
    return hit != nullptr;
}

void UISystem::PointerMove(Vector2 screen, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerState& st = it->second;
    // Measured from the press point and not from the last move: with a threshold of 10, a press at
    // (100, 100) starts dragging at (106, 108).
    if (!st.dragging && Resolve(st.drag) && Vector2::Distance(screen, st.pressScreen) >= dragThreshold) {
        st.dragging = true;
        Component* drag = st.drag.get();
        // A drag taken over by another control ends the press without a click.
        if (Component* press = st.press.get(); press && press != drag) {
            if (PointerHandler* h = Resolve(st.press)) {
                PointerEvent e =
                    MakeEvent(pointerId, screen, st.pressScreen, st.lastScreen, press, st.pressTarget.get());
                h->OnPointerUp(e);
            }
            // Without the reset, PointerUp would send this control a second OnPointerUp.
            st.press.reset();
        }
        // A control that handles both the press and the drag keeps its chance of a click.
        st.eligibleForClick = st.press.get() != nullptr;
        // The drag begins at the press point with a zero delta; the current position follows in
        // the OnDrag of this same call.
        PointerEvent e =
            MakeEvent(pointerId, st.pressScreen, st.pressScreen, st.pressScreen, drag, st.pressTarget.get());
        if (PointerHandler* h = Resolve(st.drag)) h->OnBeginDrag(e);
    }
    if (st.dragging) {
        if (PointerHandler* h = Resolve(st.drag)) {
            PointerEvent e = MakeEvent(pointerId, screen, st.pressScreen, st.lastScreen, st.drag.get(),
                                       st.pressTarget.get());
            h->OnDrag(e);
        }
    }
    // The handlers may have removed this pointer (a scene change); look it up again.
    if (auto again = pointers_.find(pointerId); again != pointers_.end()) again->second.lastScreen = screen;
}

bool UISystem::PointerUp(Vector2 screen, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return false;
    // Copied and erased before any handler runs, so a callback that cancels or reuses this pointer
    // cannot end the same press twice.
    PointerState st = it->second;
    pointers_.erase(it);
    UpdateLayout();
    GameObject* hit = Raycast(screen);
    bool clicked = false;
    if (PointerHandler* h = Resolve(st.press)) {
        Component* press = st.press.get();
        PointerEvent e = MakeEvent(pointerId, screen, st.pressScreen, st.lastScreen, press, hit);
        h->OnPointerUp(e);
        // A click needs the release to lead to the pressed handler again, so going from a button's
        // label to its background still counts. The handle is checked once more because
        // OnPointerUp may have destroyed the control.
        if (st.eligibleForClick && FindHandler(hit, kPress) == press && Resolve(st.press)) {
            h->OnPointerClick(e);
            clicked = true;
        }
    }
    if (st.dragging)
        if (PointerHandler* h = Resolve(st.drag)) {
            PointerEvent e = MakeEvent(pointerId, screen, st.pressScreen, st.lastScreen, st.drag.get(), hit);
            h->OnEndDrag(e);
        }
    return clicked;
}

bool UISystem::Scroll(Vector2 screen, Vector2 delta) {
    UpdateLayout();
    GameObject* hit = Raycast(screen);
    Component* c = FindHandler(hit, kScroll);
    if (!c) return false;
    PointerEvent e = MakeEvent(kMousePointer, screen, screen, screen, c, hit);
    e.scrollDelta = delta;
    // The cast cannot yield null: FindHandler returns only components that passed the same cast in
    // AsHandler.
    dynamic_cast<PointerHandler*>(c)->OnScroll(e);
    return true;
}

bool UISystem::Click(Vector2 screen, int pointerId) {
    PointerDown(screen, pointerId);
    return PointerUp(screen, pointerId);
}

bool UISystem::Click(const Component& target) {
    return Click(target.gameObject());
}

bool UISystem::Click(const GameObject& target) {
    std::optional<RectF> r = ScreenRectOf(target);
    if (!r || r->w <= 0 || r->h <= 0) return false;
    Vector2 c = r->center();
    PointerDown(c, kScriptedPointer);
    auto it = pointers_.find(kScriptedPointer);
    // Read between press and release, because PointerUp erases the entry.
    Component* press = it != pointers_.end() ? it->second.press.get() : nullptr;
    bool clicked = PointerUp(c, kScriptedPointer);
    return clicked && press && &press->gameObject() == &target;
}

void UISystem::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    // Fewer than one step counts as one. With 4 steps the moves fall at 0.25, 0.5, 0.75 and 1, so
    // the last one lands on `to`.
    steps = std::max(steps, 1);
    PointerDown(from, pointerId);
    for (int i = 1; i <= steps; ++i)
        PointerMove(Vector2::Lerp(from, to, static_cast<float>(i) / steps), pointerId);
    PointerUp(to, pointerId);
}

void UISystem::CancelAllPointers() {
    // The ids are collected first, since handlers may change the map; each is then looked up again
    // and skipped if already gone.
    std::vector<int> ids;
    for (const auto& [id, st] : pointers_) ids.push_back(id);
    for (int id : ids) {
        auto it = pointers_.find(id);
        if (it == pointers_.end()) continue;
        PointerState st = it->second;
        pointers_.erase(it);
        // Controls get their OnPointerUp with no hit object, and no click is raised.
        if (PointerHandler* h = Resolve(st.press)) {
            PointerEvent e =
                MakeEvent(id, st.lastScreen, st.pressScreen, st.lastScreen, st.press.get(), nullptr);
            h->OnPointerUp(e);
        }
        if (st.dragging)
            if (PointerHandler* h = Resolve(st.drag)) {
                PointerEvent e =
                    MakeEvent(id, st.lastScreen, st.pressScreen, st.lastScreen, st.drag.get(), nullptr);
                h->OnEndDrag(e);
            }
    }
}

InputField* UISystem::focused() const {
    return focused_.get();
}

void UISystem::SetFocus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // Stored before the callbacks, so focused() already gives the new field while the old one is
    // told of its loss.
    focused_ = Handle<InputField>(field);
    engine_.input().SetTextCapture(field != nullptr);
    if (old) old->OnFocusChanged(false);
    // The old field's callback may have moved the focus elsewhere; only a field that still holds
    // it is told.
    if (field && focused_.get() == field) field->OnFocusChanged(true);
}

void UISystem::RepeatKey(KeyCode key) {
    if (InputField* f = focused(); f && key == KeyCode::Backspace) f->Backspace();
}

}  // namespace engine
