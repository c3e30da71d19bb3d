// The UI system: lays canvases out on the screen, hit-tests their elements,
// turns touches into pointer events per finger and dispatches them once a
// frame, and drives the steering wheels, joystick sticks and sliders.
//
// Frame timing:
//   sampleInput (step 2)  layout; downs, moves and ups recorded per finger;
//                         joystick sticks feed their axes, so this frame's
//                         physics steps read them
//   dispatchUi (step 6)   start sweep; the recorded events run their action
//                         lists in the order they happened; steering wheels
//                         turn or spring back and send their value
// Input::uiHitTest answers pointer-over-UI from a fresh layout, so it is
// right in the frame a touch begins.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace rk {

// One element in draw order (later draws over earlier).
struct UiDrawItem {
    GameObject* object = nullptr;
    UiRect* rect = nullptr;   // null for an object without its own rectangle
    Canvas* canvas = nullptr;
    bool visible = false;     // object active in the scene, canvas working
};

// A record of every dispatched pointer event, for observers.
struct UiDispatch {
    enum class Kind { Down, Up, Click };
    Kind kind;
    std::string element;  // the element's path
    int finger = 0;       // the mouse is -1, harness presses count down from -2
    int64_t frame = 0;
};

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The UI system of an engine (installed or added), or null.
    static UiSystem* of(Engine& engine);
    // The engine's UI system, made and owned by the engine if it has none.
    static UiSystem& install(Engine& engine);

    // ---- Layout and hit testing -----------------------------------------
    // Every canvas of the current scene: rectangles, element world
    // positions, canvas scale, and the draw list. Called whenever the system
    // needs it and by the window renderer before drawing; it lays out again
    // only when something layout reads changed since the last time (see
    // staleness), and when only rectangles' settings changed it lays out
    // just the changed elements' subtrees, so it is cheap to call often.
    void layout();
    // Lays out in full even when nothing changed (what layout() gave before
    // it learned to skip), for comparing the two.
    void layoutInFull() { layoutNow(); }
    // Number of full layouts run, for tests and benchmarks.
    uint64_t layoutsRun() const { return layoutsRun_; }
    // Number of layouts of only the changed elements' subtrees.
    uint64_t subtreeLayoutsRun() const { return subtreeLayoutsRun_; }
    const std::vector<UiDrawItem>& drawList() const { return drawList_; }
    // The topmost pointer target at a screen position (an active, enabled
    // image or text marked as raycast target on a working canvas), or null.
    // Lays out first.
    GameObject* hitAt(Vec2 screen);
    // The element that takes a press there: the topmost target or its
    // nearest ancestor (within its canvas) with a working control.
    GameObject* handlerAt(Vec2 screen);

    // ---- Harness: act as a finger would, through the same dispatch --------
    // Each returns false (and does nothing) when the element, or the nearest
    // ancestor with a control, is not active and enabled. The events run at
    // the next dispatch (step 6 of the next frame), or at dispatchPending().
    bool press(GameObject* element);  // down, up and click
    bool down(GameObject* element);   // held until up()
    bool up(GameObject* element);     // releases a held harness press (with a click)
    // Runs the recorded events now, as step 6 would.
    void dispatchPending();

    // The button the Back key clicks now: the topmost working button marked
    // `backKey` whose centre no other element covers, or null.
    GameObject* backButton();

    // ---- Desktop pointer mode -------------------------------------------
    // The window feeds the mouse here when it is not a finger; it works the
    // UI as one more pointer (id kMouseFinger), sampled with the touches.
    static constexpr int kMouseFinger = -1;
    void pointerDown(Vec2 screen);
    void pointerMove(Vec2 screen);
    void pointerUp(Vec2 screen);

    // ---- UI selection ---------------------------------------------------
    GameObject* selected() const { return selected_; }
    void setSelected(GameObject* o) { selected_ = o; }
    void clearSelection() { selected_ = nullptr; }

    // ---- Observers ------------------------------------------------------
    const std::vector<UiDispatch>& dispatches() const { return dispatches_; }
    // Whether a finger (or harness press) currently holds this element.
    bool isPressed(const GameObject* element) const;

    // ---- Called by the UI components ------------------------------------
    // An element stopped working (deactivated or disabled): its presses get
    // their up at once (with `subtree`, those of its descendants too).
    void elementStopped(GameObject* element, bool subtree = false);
    void canvasLoaded(Canvas* canvas);

    // ---- EngineSystem ---------------------------------------------------
    void sceneCreated(Scene&) override;
    void sceneUnloading(Scene&) override;
    void sampleInput(Engine&) override;
    void dispatchUi(Scene&) override;

private:
    struct Press {
        int finger = 0;
        GameObject* target = nullptr;
        bool harness = false;
        bool downDelivered = false;
        bool finished = false;   // up delivered, or dropped before its down
        bool upQueued = false;
        Vec2 position;
        std::vector<Component*> downTo;  // the controls that got the down
    };
    struct Event {
        enum class Kind { Down, Move, Up };
        Kind kind;
        std::shared_ptr<Press> press;
        Vec2 position;
        bool click = false;
    };

    void ensureHook();
    void pointer(int id, Vec2 pos, TouchPhase phase);
    void sampleMouse();
    enum class Staleness { None, Subtrees, Full };
    // Whether layout must run, and in part or in full; for Subtrees, the
    // changed entries of rectInputs_ in draw order.
    Staleness staleness(std::vector<size_t>& changedRects) const;
    void layoutNow();
    void layoutSubtrees(const std::vector<size_t>& changedRects);
    void recordLayoutInputs();
    void layoutCanvas(Canvas* canvas, float screenW, float screenH);
    void layoutChildren(GameObject* parent, Vec2 pmin, Vec2 pmax, float scale, Canvas* canvas, bool visible,
                        size_t* cursor);
    void layoutElement(GameObject* child, Vec2 pmin, Vec2 pmax, float scale, Canvas* canvas, bool visible,
                       size_t* cursor);
    void adoptMove(GameObject* child, UiRect* r, float scale);
    GameObject* controlTarget(GameObject* from, bool needWorking) const;
    void controlsOf(GameObject* target, std::vector<Component*>& out) const;
    std::shared_ptr<Press> harnessPress(GameObject* target);
    void runEvents();
    void deliverDown(Press& p);
    void deliverMove(Press& p);
    void deliverUp(Press& p, bool click);
    void updateWheels(Scene& scene);
    void beginStick(JoystickStick* stick, int finger, Vec2 pos);
    void moveStick(JoystickStick* stick, Vec2 pos);
    void releaseStick(JoystickStick* stick);
    void record(UiDispatch::Kind k, const Press& p);
    void forgetAll();
    void scanCanvases();
    std::vector<std::shared_ptr<Press>> livePresses() const;

    // What the last full layout read. Rectangles report writes of their
    // settings (UiRectWrites), and only those are compared by value; canvas
    // settings are plain fields, compared each time (there are few);
    // hierarchy, activity and placement changes come as scene epochs.
    struct RectInputs {
        UiRect* rect;
        size_t item;  // its draw list entry
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool operator==(const RectInputs&) const = default;
    };
    struct CanvasInputs {
        Canvas* canvas;
        int sortOrder;
        Vec2 referenceSize;
        bool operator==(const CanvasInputs&) const = default;
    };
    struct LayoutStamp {
        bool valid = false;
        const Scene* scene = nullptr;
        uint64_t structure = 0;
        uint64_t moves = 0;
        Vec2 screen;
    };
    static RectInputs inputsOf(UiRect* r, size_t item);
    // What laying out a draw list entry's subtree again needs: the parent's
    // rectangle and the canvas scale.
    struct Slot {
        Vec2 parentMin, parentMax;
        float scale = 1;
        bool placed = false;  // has a rectangle (its world place is watched)
    };
    static CanvasInputs inputsOf(Canvas* c);

    Engine& engine_;
    LayoutStamp stamp_;
    std::vector<RectInputs> rectInputs_;
    std::vector<CanvasInputs> canvasInputs_;
    std::vector<Slot> slots_;          // one per draw list entry
    std::vector<size_t> changedRects_;
    std::vector<GameObject*> placed_;  // objects whose world place layout reads
    std::vector<std::pair<GameObject*, size_t>> placedItems_;  // placed objects' draw list entries, by pointer
    uint64_t subtreeLayoutsRun_ = 0;
    uint64_t layoutsRun_ = 0;
    std::vector<UiDrawItem> drawList_;
    std::vector<Canvas*> canvases_;
    const Scene* scannedScene_ = nullptr;
    uint64_t generation_ = 0;  // bumped when a scene's state is dropped
    std::map<int, std::shared_ptr<Press>> fingers_;  // held fingers by id
    std::vector<std::shared_ptr<Press>> harnessHeld_;
    std::vector<Event> queue_;
    std::vector<UiDispatch> dispatches_;
    GameObject* selected_ = nullptr;
    int nextHarnessFinger_ = kMouseFinger;  // harness ids count down below it
    std::vector<std::pair<int, Vec2>> mouseEvents_;  // 0 down, 1 move, 2 up
    bool mouseDown_ = false;
    Vec2 mousePos_;
    bool dispatching_ = false;
};

}  // namespace rk
