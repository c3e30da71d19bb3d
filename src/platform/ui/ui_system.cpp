#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rk {

namespace {

// Nothing reads the flag; its initialiser runs for the registration that install relies on.
[[maybe_unused]] const bool kRegistered = [] {
    Engine::registerSystemFactory("ui", [](Engine& e) { return std::make_unique<UiSystem>(e); });
    return true;
}();

bool isControl(const Component* c) {
    return dynamic_cast<const Button*>(c) || dynamic_cast<const Slider*>(c) || dynamic_cast<const PointerEvents*>(c) ||
           dynamic_cast<const SteeringWheel*>(c) || dynamic_cast<const JoystickStick*>(c);
}

// A control takes presses while it works; a button also needs to be interactable.
bool isWorkingControl(const Component* c) {
    if (!isControl(c) || !c->working()) return false;
    if (auto* b = dynamic_cast<const Button*>(c)) return b->interactable;
    return true;
}

// Only graphics catch a pointer, so a control needs an enabled image or text with raycastTarget on
// itself or on a descendant. Whether the object is active is left to the visible flag that hitAt
// checks.
bool isPointerTarget(const GameObject* o) {
    for (auto& c : o->components()) {
        if (auto* img = dynamic_cast<const UiImage*>(c.get()); img && img->enabled() && img->raycastTarget) return true;
        if (auto* txt = dynamic_cast<const UiText*>(c.get()); txt && txt->enabled() && txt->raycastTarget) return true;
    }
    return false;
}

// Starts at the parent, so a canvas does not count as its own ancestor. A canvas for which this is
// false is a root canvas.
bool hasCanvasAncestor(const GameObject* o) {
    for (const GameObject* p = o->parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

// Writes only real changes, so that layout does not bump transform versions
// every time it runs.
void placeAt(GameObject* o, Vec3 world) {
    Vec3 d = o->position() - world;
    if (std::fabs(d.x) > 1e-3f || std::fabs(d.y) > 1e-3f || std::fabs(d.z) > 1e-3f) o->setPosition(world);
}

float canvasScaleOf(const GameObject* o) {
    if (auto* c = o->getComponentInParent<Canvas>()) return c->scaleFactor();
    return 1.0f;
}

}  // namespace

// ---- Life ---------------------------------------------------------------------

UiSystem::UiSystem(Engine& engine) : engine_(engine) { ensureHook(); }

UiSystem::~UiSystem() {
    // The hook's lambda captures this, so it must not outlive the system.
    engine_.input.uiHitTest = nullptr;
    engine_.removeSystem(this);
}

UiSystem* UiSystem::of(Engine& engine) {
    for (auto* s : engine.systems())
        if (auto* ui = dynamic_cast<UiSystem*>(s)) return ui;
    return nullptr;
}

UiSystem& UiSystem::install(Engine& engine) {
    if (auto* ui = of(engine)) return *ui;
    // Our factory is registered before main, so installing the registered
    // systems always makes one.
    engine.installRegisteredSystems();
    if (auto* ui = of(engine)) return *ui;
    throw std::logic_error("the engine already had its systems installed without a UI system");
}

void UiSystem::ensureHook() {
    // An existing hook is kept, which makes it cheap to call this on every sample and dispatch in
    // case the hook was cleared.
    if (engine_.input.uiHitTest) return;
    engine_.input.uiHitTest = [this](Vec2 p) { return hitAt(p) != nullptr; };
}

void UiSystem::forgetAll() {
    fingers_.clear();
    mouseEvents_.clear();
    mouseDown_ = false;
    harnessHeld_.clear();
    queue_.clear();
    drawList_.clear();
    canvases_.clear();
    scannedScene_ = nullptr;
    stamp_ = {};
    selected_ = nullptr;
    ++generation_;
}

void UiSystem::sceneCreated(Scene&) {
    forgetAll();
    ensureHook();
    // Elements have their places before any component of the scene loads.
    layout();
}

void UiSystem::sceneUnloading(Scene&) { forgetAll(); }

// ---- Layout -------------------------------------------------------------------

void UiSystem::canvasLoaded(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
    canvases_.push_back(canvas);
    stamp_.valid = false;
}

void UiSystem::scanCanvases() {
    Scene* s = engine_.scene();
    // One full scan per scene; canvases that appear later come in through canvasLoaded. forgetAll
    // resets scannedScene_, so a new scene is scanned even if it lies at the old one's address.
    if (scannedScene_ == s) return;
    canvases_.clear();
    scannedScene_ = s;
    if (!s) return;
    for (auto& o : s->objects())
        for (auto& c : o->components())
            if (auto* cv = dynamic_cast<Canvas*>(c.get())) canvasLoaded(cv);
}

UiSystem::RectInputs UiSystem::inputsOf(UiRect* r, size_t item) {
    return {r, item, r->anchorMin(), r->anchorMax(), r->pivot(), r->anchoredPosition(), r->sizeDelta()};
}

UiSystem::CanvasInputs UiSystem::inputsOf(Canvas* c) { return {c, c->sortOrder, c->referenceSize}; }

// Layout is a function of the screen size, the scene's hierarchy and
// activity (its structure epoch), the canvases' settings, the rectangles'
// settings, and where the placed objects stand (their world positions are
// compared with the places layout would write). With none of these changed,
// a layout would write nothing and rebuild the same draw list.
//
// An element's rectangle depends only on its own settings, its parent's
// rectangle and the canvas scale (no element sizes itself from its content
// or its siblings), so when only rectangles' settings changed, laying out
// the subtrees of the changed elements gives what a full layout gives.
// Likewise when placed elements moved (a component writing an element's
// position, a compass turning its arrow): a move changes only the places of
// the element and its subtree, which laying out that subtree writes again.
// Anything else changed (a canvas moved or scaled, the hierarchy, activity,
// the screen) lays out in full.
//
// A rectangle reports a write of its settings itself (UiRectWrites), so only
// the written ones are compared with what the last layout read; a write that
// put back the old value changes nothing.
UiSystem::Staleness UiSystem::staleness(std::vector<size_t>& changed) const {
    const Scene* s = engine_.scene();
    if (!stamp_.valid || stamp_.scene != s || scannedScene_ != s) return Staleness::Full;
    if (!s) return Staleness::None;
    if (stamp_.structure != s->structureEpoch()) return Staleness::Full;
    if (!(stamp_.screen == engine_.input.screenSize)) return Staleness::Full;
    if (canvasInputs_.size() != canvases_.size()) return Staleness::Full;
    for (const CanvasInputs& ci : canvasInputs_)
        if (!(inputsOf(ci.canvas) == ci)) return Staleness::Full;
    if (stamp_.moves != s->watchedMoves()) {
        if (s->watchedMoversLost()) return Staleness::Full;
        for (GameObject* o : s->watchedMovers()) {
            auto it = std::lower_bound(placedItems_.begin(), placedItems_.end(), o,
                                       [](const std::pair<GameObject*, size_t>& x, GameObject* y) { return x.first < y; });
            if (it == placedItems_.end() || it->first != o) return Staleness::Full;
            const UiDrawItem& d = drawList_[it->second];
            if (!d.rect || d.object == d.canvas->gameObject()) return Staleness::Full;
            const size_t e = d.rect->layoutEntry();
            if (e >= rectInputs_.size() || rectInputs_[e].rect != d.rect) return Staleness::Full;
            changed.push_back(e);
        }
    }
    static const std::vector<UiRect*> noWrites;
    const auto* writes = s->extension<UiRectWrites>();
    for (UiRect* r : writes ? writes->rects : noWrites) {
        const size_t i = r->layoutEntry();
        // Rectangles outside the draw list (not under a canvas, or a
        // canvas's own) are not laid out from their settings.
        if (i >= rectInputs_.size() || rectInputs_[i].rect != r) continue;
        if (!(inputsOf(r, rectInputs_[i].item) == rectInputs_[i])) changed.push_back(i);
    }
    // Subtrees are laid out in draw order, each once.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed.empty() ? Staleness::None : Staleness::Subtrees;
}

void UiSystem::layout() {
    changedRects_.clear();
    const Staleness st = staleness(changedRects_);
    // Writes made from here on (layout adopting a moved element's offset)
    // are compared at the next call.
    if (Scene* s = engine_.scene())
        if (auto* writes = s->extension<UiRectWrites>()) writes->clear();
    switch (st) {
        case Staleness::None: return;
        case Staleness::Full: layoutNow(); return;
        case Staleness::Subtrees: layoutSubtrees(changedRects_); return;
    }
}

// Lays out again the subtree of each changed element (in draw order, so an
// element inside a subtree already laid out is skipped), writing over the
// same draw list entries: the hierarchy and activity are those of the last
// layout.
void UiSystem::layoutSubtrees(const std::vector<size_t>& changed) {
    ++subtreeLayoutsRun_;
    size_t next = 0;  // rectInputs_ before this are within subtrees laid out
    for (size_t ri : changed) {
        if (ri < next) continue;
        const size_t at = rectInputs_[ri].item;
        const Slot& slot = slots_[at];
        size_t end = at;
        layoutElement(drawList_[at].object, slot.parentMin, slot.parentMax, slot.scale, drawList_[at].canvas, false,
                      &end);
        // Re-record what this read: the new settings, and the re-placed
        // objects' world caches (so that later moves show again).
        for (next = ri; next < rectInputs_.size() && rectInputs_[next].item < end; ++next)
            rectInputs_[next] = inputsOf(rectInputs_[next].rect, rectInputs_[next].item);
        for (size_t i = at; i < end; ++i) {
            if (!slots_[i].placed) continue;
            drawList_[i].object->watchWorld();
            (void)drawList_[i].object->lossyScale();
        }
    }
    // The moves seen so far (this layout's own writes among them) are laid
    // out.
    stamp_.moves = engine_.scene()->watchedMoves();
    engine_.scene()->clearWatchedMovers();
}

void UiSystem::recordLayoutInputs() {
    canvasInputs_.clear();
    for (auto* c : canvases_) canvasInputs_.push_back(inputsOf(c));
    rectInputs_.clear();
    for (size_t i = 0; i < drawList_.size(); ++i) {
        const UiDrawItem& it = drawList_[i];
        if (it.rect && it.object != it.canvas->gameObject()) {
            it.rect->setLayoutEntry(rectInputs_.size());
            rectInputs_.push_back(inputsOf(it.rect, i));
        }
    }
    const Scene* s = engine_.scene();
    stamp_.valid = true;
    stamp_.scene = s;
    stamp_.screen = engine_.input.screenSize;
    if (!s) return;
    // Reading each placed object's world transform now fills its cache, so
    // that any later move of it or an ancestor shows in watchedMoves().
    for (GameObject* o : placed_) {
        o->watchWorld();
        (void)o->lossyScale();
    }
    stamp_.structure = s->structureEpoch();
    stamp_.moves = s->watchedMoves();
    engine_.scene()->clearWatchedMovers();
    placedItems_.clear();
    for (size_t i = 0; i < drawList_.size(); ++i)
        if (slots_[i].placed) placedItems_.push_back({drawList_[i].object, i});
    std::sort(placedItems_.begin(), placedItems_.end());
}

void UiSystem::layoutNow() {
    ++layoutsRun_;
    drawList_.clear();
    slots_.clear();
    placed_.clear();
    scanCanvases();
    if (!engine_.scene()) {
        recordLayoutInputs();
        return;
    }
    std::vector<Canvas*> order;
    for (auto* c : canvases_)
        if (!hasCanvasAncestor(c->gameObject())) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->gameObject()->loadOrder() < b->gameObject()->loadOrder();
    });
    const Vec2 screen = engine_.input.screenSize;
    for (auto* c : order) layoutCanvas(c, screen.x, screen.y);
    recordLayoutInputs();
}

void UiSystem::layoutCanvas(Canvas* canvas, float w, float h) {
    GameObject* o = canvas->gameObject();
    const float ref = canvas->referenceSize.y;
    const float s = ref > 0.0f && h > 0.0f ? h / ref : 1.0f;
    canvas->setScaleFactor(s);
    // The canvas sits at the screen centre scaled to pixels, so that its
    // elements' local positions read in canvas units.
    placeAt(o, {w * 0.5f, h * 0.5f, 0.0f});
    placed_.push_back(o);
    Vec3 ps = o->parent() ? o->parent()->lossyScale() : Vec3::one();
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    Vec3 want{div(s, ps.x), div(s, ps.y), div(s, ps.z)};
    if (!(o->localScale() == want)) o->setLocalScale(want);

    UiRect* rect = o->getComponent<UiRect>();
    if (rect) {
        rect->setScreenRect({0, 0}, {w, h});
        rect->setScreenPivot({w * 0.5f, h * 0.5f});
    }
    const bool visible = o->activeInScene() && canvas->enabled();
    drawList_.push_back({o, rect, canvas, visible});
    slots_.push_back({{0, 0}, {w, h}, s, true});
    layoutChildren(o, {0, 0}, {w, h}, s, canvas, visible, nullptr);
}

void UiSystem::layoutChildren(GameObject* parent, Vec2 pmin, Vec2 pmax, float s, Canvas* canvas, bool visible,
                              size_t* cursor) {
    const auto& kids = parent->children();
    for (size_t i = 0; i < kids.size(); ++i) layoutElement(kids[i], pmin, pmax, s, canvas, visible, cursor);
}

// Lays out one element and its subtree inside its parent's rectangle. With
// a cursor it writes over the draw list from there on (the hierarchy is the
// one that list was made from) and leaves the cursor past the subtree;
// without one it appends.
void UiSystem::layoutElement(GameObject* child, Vec2 pmin, Vec2 pmax, float s, Canvas* canvas, bool visible,
                             size_t* cursor) {
    UiRect* r = cursor ? drawList_[*cursor].rect : child->getComponent<UiRect>();
    Vec2 mn = pmin, mx = pmax;
    if (r) {
        adoptMove(child, r, s);
        const Vec2 span = pmax - pmin;
        const Vec2 amin = r->anchorMin(), amax = r->anchorMax(), pivot = r->pivot();
        const Vec2 a0{pmin.x + span.x * amin.x, pmin.y + span.y * amin.y};
        const Vec2 a1{pmin.x + span.x * amax.x, pmin.y + span.y * amax.y};
        const Vec2 size = (a1 - a0) + r->sizeDelta() * s;
        // anchoredPosition is the pivot's offset from the point of the
        // anchor rectangle that lies under the pivot.
        const Vec2 refPt{a0.x + (a1.x - a0.x) * pivot.x, a0.y + (a1.y - a0.y) * pivot.y};
        const Vec2 piv = refPt + r->anchoredPosition() * s;
        mn = {piv.x - size.x * pivot.x, piv.y - size.y * pivot.y};
        mx = mn + size;
        r->setScreenRect(mn, mx);
        r->setScreenPivot(piv);
        placeAt(child, {piv.x, piv.y, 0.0f});
        r->notePlaced(child->localPosition());
        if (!cursor) placed_.push_back(child);
    }
    bool vis;
    if (cursor) {
        vis = drawList_[*cursor].visible;
        slots_[*cursor] = {pmin, pmax, s, r != nullptr};
        ++*cursor;
    } else {
        vis = visible && child->activeInScene();
        drawList_.push_back({child, r, canvas, vis});
        slots_.push_back({pmin, pmax, s, r != nullptr});
    }
    layoutChildren(child, mn, mx, s, canvas, vis, cursor);
}

// An element's local position is its place relative to its parent in
// canvas units. A component that moves an element (a panel sliding into
// view) writes that local position; layout takes the change as a new offset
// from the anchors, so the element shows where it was put instead of
// snapping back to its rectangle. A parent moving does not change the
// child's local position, so only a write to the element itself counts.
void UiSystem::adoptMove(GameObject* child, UiRect* r, float s) {
    if (!r->wasPlaced() || s == 0.0f) return;
    const Vec3 d = child->localPosition() - r->placedLocal();
    if (std::fabs(d.x) <= 1e-3f && std::fabs(d.y) <= 1e-3f) return;
    const Vec3 ps = child->parent() ? child->parent()->lossyScale() : Vec3::one();
    r->setAnchoredPosition(r->anchoredPosition() + Vec2{d.x * ps.x / s, d.y * ps.y / s});
}

GameObject* UiSystem::hitAt(Vec2 p) {
    layout();  // activity may have changed since the last one
    // From the end, so that children win over parents and later siblings over earlier ones. The
    // first graphic found takes the hit even if no control stands behind it.
    for (size_t i = drawList_.size(); i-- > 0;) {
        const UiDrawItem& it = drawList_[i];
        if (!it.visible || !it.rect || !it.rect->contains(p)) continue;
        if (isPointerTarget(it.object)) return it.object;
    }
    return nullptr;
}

// Climbs from the hit graphic to the nearest object with a control, so a press on a button's label
// reaches the button. With needWorking, a control that is switched off is passed over and an
// ancestor may take the press instead.
GameObject* UiSystem::controlTarget(GameObject* from, bool needWorking) const {
    for (GameObject* o = from; o; o = o->parent()) {
        for (auto& c : o->components())
            if (needWorking ? isWorkingControl(c.get()) : isControl(c.get())) return o;
        if (o->getComponent<Canvas>() && !hasCanvasAncestor(o)) break;  // events do not leave the canvas
    }
    return nullptr;
}

GameObject* UiSystem::handlerAt(Vec2 p) {
    GameObject* hit = hitAt(p);
    return hit ? controlTarget(hit, true) : nullptr;
}

void UiSystem::controlsOf(GameObject* target, std::vector<Component*>& out) const {
    for (auto& c : target->components())
        if (isWorkingControl(c.get())) out.push_back(c.get());
}

// ---- Touches ------------------------------------------------------------------

void UiSystem::sampleInput(Engine& e) {
    ensureHook();
    if (!e.scene()) return;
    layout();
    for (const Touch& t : e.input.touches()) pointer(t.fingerId, t.position, t.phase);
    sampleMouse();
    // Once per press of the key; the click runs at this frame's dispatch.
    if (e.input.backPressed())
        if (GameObject* b = backButton()) press(b);
}

GameObject* UiSystem::backButton() {
    layout();
    for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
        if (!it->visible || !it->rect) continue;
        auto* b = it->object->getComponent<Button>();
        if (!b || !b->backKey || !isWorkingControl(b)) continue;
        // A marked button under an open dialog is not the one a player means.
        if (handlerAt(it->rect->screenCenter()) == it->object) return it->object;
    }
    return nullptr;
}

void UiSystem::pointerDown(Vec2 pos) {
    if (auto* l = engine_.input.feedListener) l->pointerFed(InputFeedListener::Phase::Begin, pos);
    mouseEvents_.push_back({0, pos});
}
void UiSystem::pointerMove(Vec2 pos) {
    if (auto* l = engine_.input.feedListener) l->pointerFed(InputFeedListener::Phase::Move, pos);
    mouseEvents_.push_back({1, pos});
}
void UiSystem::pointerUp(Vec2 pos) {
    if (auto* l = engine_.input.feedListener) l->pointerFed(InputFeedListener::Phase::End, pos);
    mouseEvents_.push_back({2, pos});
}

// Folds the collected mouse events into at most one phase per frame, as for a single finger. A
// down and an up in the same frame become Began now and Ended on the next call.
void UiSystem::sampleMouse() {
    if (mouseEvents_.empty() && !mouseDown_) return;
    std::vector<std::pair<int, Vec2>> events, later;
    events.swap(mouseEvents_);
    bool began = false, moved = false, ended = false;
    for (auto& [kind, pos] : events) {
        // Once one event is put off, those after it wait too, so their order holds.
        if (!later.empty()) {
            later.push_back({kind, pos});
            continue;
        }
        if (kind == 0 && !mouseDown_) {
            mouseDown_ = true;
            began = true;
            mousePos_ = pos;
        } else if (kind == 1) {
            if (mouseDown_ && !began && !(pos == mousePos_)) moved = true;
            mousePos_ = pos;
        } else if (kind == 2 && mouseDown_) {
            // A click inside one frame still shows its down first.
            if (began) {
                later.push_back({kind, pos});
                continue;
            }
            mouseDown_ = false;
            ended = true;
            mousePos_ = pos;
        }
    }
    mouseEvents_ = std::move(later);
    if (began) pointer(kMouseFinger, mousePos_, TouchPhase::Began);
    else if (ended) pointer(kMouseFinger, mousePos_, TouchPhase::Ended);
    else if (mouseDown_) pointer(kMouseFinger, mousePos_, moved ? TouchPhase::Moved : TouchPhase::Stationary);
}

void UiSystem::pointer(int id, Vec2 pos, TouchPhase phase) {
    auto it = fingers_.find(id);
    // A reference of its own, because erasing the map entry below must not free the press while it
    // is still in use.
    std::shared_ptr<Press> p = it == fingers_.end() ? nullptr : it->second;
    // The finger check leaves alone a stick on the same object that another finger holds.
    auto sticksOf = [&](const std::shared_ptr<Press>& pr, auto fn) {
        for (auto& c : pr->target->components())
            if (auto* st = dynamic_cast<JoystickStick*>(c.get()); st && st->finger_ == pr->finger) fn(st);
    };
    switch (phase) {
        case TouchPhase::Began: {
            if (p) {  // a finger id reused without our seeing its end
                queue_.push_back({Event::Kind::Up, p, pos, false});
                sticksOf(p, [&](JoystickStick* st) { releaseStick(st); });
                fingers_.erase(it);
            }
            GameObject* target = handlerAt(pos);
            // A finger that lands on no control is not tracked, so sliding it onto a button later
            // does not press that button.
            if (!target) break;
            auto np = std::make_shared<Press>();
            np->finger = id;
            np->target = target;
            np->position = pos;
            fingers_[id] = np;
            queue_.push_back({Event::Kind::Down, np, pos, false});
            // Sticks feed their axes at once: this frame's steps read them.
            for (auto& c : target->components())
                if (auto* st = dynamic_cast<JoystickStick*>(c.get());
                    st && st->working() && st->finger_ == JoystickStick::kNoFinger) {
                    st->finger_ = id;
                    moveStick(st, pos);
                }
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!p) break;
            // A resting finger feeds the sticks too, as layout may have moved or rescaled them
            // under it. Only a real move queues an event.
            sticksOf(p, [&](JoystickStick* st) { moveStick(st, pos); });
            if (phase == TouchPhase::Moved) {
                p->position = pos;
                queue_.push_back({Event::Kind::Move, p, pos, false});
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (!p) break;
            p->position = pos;
            // A click needs the release to resolve to the control that took the press, on any of
            // its graphics. A cancelled touch never clicks.
            const bool click = phase == TouchPhase::Ended && handlerAt(pos) == p->target;
            p->upQueued = true;
            queue_.push_back({Event::Kind::Up, p, pos, click});
            sticksOf(p, [&](JoystickStick* st) { releaseStick(st); });
            fingers_.erase(it);
            break;
        }
    }
}

// With a radius of 50 and a canvas scale of 2 the ring is 100 pixels. A finger 150 pixels to the
// right leaves the knob at 100 and the axis at 1. At 10 pixels with a deadZone of 0.2 the axis
// reads 0, while the knob is still shown 10 pixels out.
void UiSystem::moveStick(JoystickStick* st, Vec2 pos) {
    const UiRect* r = st->gameObject()->getComponent<UiRect>();
    const float radiusPx = st->radius * canvasScaleOf(st->gameObject());
    Vec2 n, px;
    if (r && radiusPx > 0.0f) {
        px = pos - r->screenCenter();
        const float len = px.length();
        if (len > radiusPx) px = px * (radiusPx / len);  // the knob stays in its ring
        n = {clamp(px.x / radiusPx, -1.0f, 1.0f), clamp(px.y / radiusPx, -1.0f, 1.0f)};
        if (n.length() < st->deadZone) n = {};
    }
    st->knob_ = n;
    st->knobPx_ = px;
    if (!st->horizontalAxis.empty()) engine_.input.setStick(st, st->horizontalAxis, n.x);
    if (!st->verticalAxis.empty()) engine_.input.setStick(st, st->verticalAxis, n.y);
}

void UiSystem::releaseStick(JoystickStick* st) {
    st->finger_ = JoystickStick::kNoFinger;
    st->knob_ = {};
    st->knobPx_ = {};
    engine_.input.clearStick(st);
}

// ---- Dispatch -----------------------------------------------------------------

void UiSystem::dispatchUi(Scene& scene) {
    ensureHook();
    layout();
    engine_.startSweep();
    runEvents();
    updateWheels(scene);
}

// Delivers what is queued but leaves the wheels alone: they advance by frame time, which belongs
// to dispatchUi.
void UiSystem::dispatchPending() {
    if (!engine_.scene()) return;
    layout();
    engine_.startSweep();
    runEvents();
}

void UiSystem::runEvents() {
    if (dispatching_) return;  // an operation that presses runs in this same loop
    dispatching_ = true;
    const uint64_t gen = generation_;
    // Actions may queue new events; these collect in the emptied queue_ and run in the next round.
    while (!queue_.empty() && gen == generation_) {
        std::vector<Event> events;
        events.swap(queue_);
        for (auto& ev : events) {
            if (gen != generation_) break;  // the scene went away under us
            // The local batch shares ownership of the press, so it survives forgetAll being called
            // from one of its actions.
            Press& p = *ev.press;
            switch (ev.kind) {
                case Event::Kind::Down:
                    if (!p.finished && !p.downDelivered) deliverDown(p);
                    break;
                case Event::Kind::Move:
                    if (p.downDelivered && !p.finished) {
                        p.position = ev.position;
                        deliverMove(p);
                    }
                    break;
                case Event::Kind::Up:
                    if (p.finished) break;
                    // A release whose down was never delivered closes the press without running
                    // any action.
                    if (!p.downDelivered) {
                        p.finished = true;
                        break;
                    }
                    p.position = ev.position;
                    deliverUp(p, ev.click);
                    break;
            }
        }
    }
    dispatching_ = false;
    harnessHeld_.erase(std::remove_if(harnessHeld_.begin(), harnessHeld_.end(),
                                      [](const std::shared_ptr<Press>& p) { return p->finished; }),
                       harnessHeld_.end());
}

// Degrees from the positive x axis, rising towards positive y: a point straight along +y from the
// centre gives 90. Without a rectangle, or practically on the centre, there is no usable direction
// and ok stays false.
static float angleAbout(const GameObject* o, Vec2 p, bool& ok) {
    const UiRect* r = o->getComponent<UiRect>();
    ok = false;
    if (!r) return 0;
    Vec2 d = p - r->screenCenter();
    if (d.length() < 1e-3f) return 0;
    ok = true;
    return std::atan2(d.y, d.x) * kRad2Deg;
}

void UiSystem::deliverDown(Press& p) {
    std::vector<Component*> cs;
    // Checked again because the target may have been switched off between sampling and delivery.
    if (p.target->activeInScene()) controlsOf(p.target, cs);
    if (cs.empty()) {
        p.finished = true;
        return;
    }
    // Set before any action runs, so that an action switching the element off makes elementStopped
    // deliver the matching up. downTo fixes which controls get the moves and the release.
    p.downDelivered = true;
    p.downTo = cs;
    selected_ = p.target;
    record(UiDispatch::Kind::Down, p);
    for (auto* c : cs) {
        if (p.finished) return;  // an earlier call switched the element off
        if (!c->working()) continue;
        if (auto* pe = dynamic_cast<PointerEvents*>(c)) {
            pe->onDown.invoke();
        } else if (auto* w = dynamic_cast<SteeringWheel*>(c)) {
            bool ok;
            float a = angleAbout(w->gameObject(), p.position, ok);
            // A harness press has no real finger to follow, so it neither grabs the wheel nor
            // moves a slider.
            if (!p.harness && w->finger_ == SteeringWheel::kNoFinger) {
                w->finger_ = p.finger;
                w->fingerAngle_ = ok ? a : NAN;  // at the very centre: no angle yet
            }
        } else if (auto* s = dynamic_cast<Slider*>(c)) {
            if (!p.harness) s->setValue(s->valueAt(p.position));
        }
    }
}

void UiSystem::deliverMove(Press& p) {
    for (auto* c : p.downTo) {
        if (p.finished) return;
        if (!c->working()) continue;
        if (auto* w = dynamic_cast<SteeringWheel*>(c); w && w->finger_ == p.finger) {
            bool ok;
            float a = angleAbout(w->gameObject(), p.position, ok);
            if (!ok) continue;
            if (std::isnan(w->fingerAngle_)) {
                w->fingerAngle_ = a;
                continue;
            }
            // Clockwise on screen (angle about the centre falling) turns right.
            const float turned = deltaAngle(w->fingerAngle_, a);
            w->fingerAngle_ = a;
            // A finger going from 90 to 60 degrees takes a wheel at 0 to 30, which with a maxAngle
            // of 120 is a value of 0.25. fingerAngle_ keeps following at full lock, so turning
            // back acts at once.
            const float angle = clamp(w->angle_ - turned, -w->maxAngle, w->maxAngle);
            // Only stores the value; updateWheels sends it, so several moves in one dispatch make
            // at most one onValue.
            w->setFromUi(angle, w->maxAngle > 0.0f ? angle / w->maxAngle : 0.0f);
        } else if (auto* s = dynamic_cast<Slider*>(c); s && !p.harness) {
            s->setValue(s->valueAt(p.position));
        }
    }
}

void UiSystem::deliverUp(Press& p, bool click) {
    if (p.finished) return;
    // Set before the actions: if one of them switches the element off, elementStopped finds the
    // press finished and does not release it twice.
    p.finished = true;
    record(UiDispatch::Kind::Up, p);
    for (auto* c : p.downTo) {
        if (auto* pe = dynamic_cast<PointerEvents*>(c)) {
            // Not tied to working(), so a control that stopped while held still hears its release.
            pe->onUp.invoke();
        } else if (auto* w = dynamic_cast<SteeringWheel*>(c)) {
            if (w->finger_ == p.finger) w->finger_ = SteeringWheel::kNoFinger;  // springs back from here
        } else if (auto* st = dynamic_cast<JoystickStick*>(c)) {
            if (st->finger_ == p.finger) releaseStick(st);
        }
    }
    if (!click) return;
    bool any = false;
    // The up actions may have switched controls off, so a click is recorded only if one still
    // works. The loop below asks again before each call, since one click action can disable the
    // next control.
    for (auto* c : p.downTo) any = any || isWorkingControl(c);
    if (!any) return;
    record(UiDispatch::Kind::Click, p);
    for (auto* c : p.downTo) {
        if (!isWorkingControl(c)) continue;
        if (auto* b = dynamic_cast<Button*>(c)) b->onClick.invoke();
        else if (auto* pe = dynamic_cast<PointerEvents*>(c)) pe->onClick.invoke();
    }
}

// Runs after the events, so it sees this dispatch's grabs and releases. A free wheel at 90 with a
// returnSpeed of 200 and a frame time of 0.1 goes to 70; send then reports only a changed value.
void UiSystem::updateWheels(Scene&) {
    const float dt = engine_.frameTime();
    // The draw list can change while wheels send: copy the wheels first.
    std::vector<SteeringWheel*> wheels;
    for (auto& it : drawList_)
        if (it.visible)
            if (auto* w = it.object->getComponent<SteeringWheel>(); w && w->working()) wheels.push_back(w);
    for (auto* w : wheels) {
        // An earlier wheel's onValue may have switched this one off.
        if (!w->working()) continue;
        if (w->finger_ == SteeringWheel::kNoFinger && w->angle_ != 0.0f) {
            const float a = moveTowards(w->angle_, 0.0f, w->returnSpeed * dt);
            w->setFromUi(a, w->maxAngle > 0.0f ? a / w->maxAngle : 0.0f);
        }
        w->send();
    }
}

void UiSystem::record(UiDispatch::Kind k, const Press& p) {
    dispatches_.push_back({k, p.target->path(), p.finger, engine_.frameCount()});
    // An observer record like the engine's: a long-running game keeps only
    // the recent ones (every press, with its path, piled up for good).
    const size_t limit = engine_.records.limit;
    if (limit > 0 && dispatches_.size() > 2 * limit) keepLast(dispatches_, limit);
}

// ---- Deactivation -------------------------------------------------------------

std::vector<std::shared_ptr<UiSystem::Press>> UiSystem::livePresses() const {
    // The same press can sit in several places: a held finger, a harness hold and queued events.
    // The queue matters for presses whose finger has already left fingers_. Shared copies are
    // returned, so callers can run actions that change those containers.
    std::vector<std::shared_ptr<Press>> out;
    auto add = [&](const std::shared_ptr<Press>& p) {
        if (p && !p->finished && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    for (auto& [id, p] : fingers_) add(p);
    for (auto& p : harnessHeld_) add(p);
    for (auto& ev : queue_) add(ev.press);
    return out;
}

void UiSystem::elementStopped(GameObject* element, bool subtree) {
    for (auto& p : livePresses()) {
        // Releasing an earlier press may have run actions that ended this one.
        if (p->finished) continue;
        if (p->target != element && !(subtree && p->target->isDescendantOf(element))) continue;
        // A press already felt by its controls gets its up without a click. One not yet delivered
        // just ends, and its queued events are then skipped.
        if (p->downDelivered) deliverUp(*p, false);
        else p->finished = true;
    }
}

// True only once the down has been delivered, not while it is still queued, and only for the
// object that holds the control, not for a graphic inside it.
bool UiSystem::isPressed(const GameObject* element) const {
    for (auto& p : livePresses())
        if (p->target == element && p->downDelivered) return true;
    return false;
}

// ---- Harness ------------------------------------------------------------------

std::shared_ptr<UiSystem::Press> UiSystem::harnessPress(GameObject* target) {
    auto p = std::make_shared<Press>();
    // Counting down gives each harness press its own finger id.
    p->finger = --nextHarnessFinger_;
    p->target = target;
    p->harness = true;
    if (auto* r = target->getComponent<UiRect>()) p->position = r->screenCenter();
    return p;
}

bool UiSystem::down(GameObject* element) {
    if (!element || !element->activeInScene()) return false;
    GameObject* t = controlTarget(element, true);
    if (!t) return false;
    // harnessPress takes the element's screen centre as the position, so the layout has to be
    // current. There is no hit test: an element covered by another can still be pressed.
    layout();
    auto p = harnessPress(t);
    harnessHeld_.push_back(p);
    queue_.push_back({Event::Kind::Down, p, p->position, false});
    return true;
}

bool UiSystem::up(GameObject* element) {
    if (!element || !element->activeInScene()) return false;
    GameObject* t = controlTarget(element, true);
    if (!t) return false;
    for (auto& p : harnessHeld_) {
        // Releases the oldest open press on this control. upQueued stops a second up before the
        // next dispatch from releasing the same press again.
        if (p->target != t || p->finished || p->upQueued) continue;
        p->upQueued = true;
        queue_.push_back({Event::Kind::Up, p, p->position, true});
        return true;
    }
    // Nothing held there: a bare release, as of a finger that was already down.
    auto p = harnessPress(t);
    // Marked as delivered so that runEvents accepts the release, with downTo filled in by hand. As
    // click is false, onUp runs but onClick does not.
    p->downDelivered = true;
    controlsOf(t, p->downTo);
    p->upQueued = true;
    queue_.push_back({Event::Kind::Up, p, p->position, false});
    return true;
}

// Queues both halves without running them; the next dispatch delivers down, up and click together.
bool UiSystem::press(GameObject* element) {
    if (!down(element)) return false;
    return up(element);
}

// ---- The selection, for game code ---------------------------------------------

GameObject* uiSelection() {
    if (!Engine::hasCurrent()) return nullptr;
    UiSystem* ui = UiSystem::of(engine());
    return ui ? ui->selected() : nullptr;
}

// Also ends Button::highlighted for the selected button, which compares its object with the
// selection.
void clearUiSelection() {
    if (!Engine::hasCurrent()) return;
    if (UiSystem* ui = UiSystem::of(engine())) ui->clearSelection();
}

}  // namespace rk
