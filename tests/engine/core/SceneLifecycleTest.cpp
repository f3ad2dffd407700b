// The component lifecycle: when Awake, OnEnable/OnDisable, Start, Update and OnDestroy arrive.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

// A component that writes each callback it gets as "name.callback" into a list shared by the whole
// test, so one list shows the order across objects. It borrows the list and does not own it, so
// the list must outlive every recorder.
class Recorder : public Component {
  public:
    Recorder(Events* events, std::string name) : _events(events), _name(std::move(name)) {}
    std::function<void()> onAwake;
    std::function<void()> onUpdate;

    void Awake() override {
        // The note goes in before the hook runs, so whatever the hook causes is listed after this
        // component's own Awake. Update keeps the same order.
        Note("Awake");
        if (onAwake) onAwake();
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* what) { _events->push_back(_name + "." + what); }
    Events* _events;
    std::string _name;
};

class LifecycleTest : public ::testing::Test {
  protected:
    // Declared ahead of the scene because members are destroyed in reverse: the loop goes first,
    // then the scene, and the list that the recorders point to goes last.
    Events events;
    Scene scene;
    FrameLoop loop{scene};

    Recorder& Make(const std::string& name, Transform* parent = nullptr) {
        // The object and its recorder share one name, so an event such as "P.OnDisable" also tells
        // which object it came from. A null parent makes a root object.
        return scene.CreateObject(name, parent).AddComponent<Recorder>(&events, name);
    }
    // Hands over the list and leaves an empty one behind, so each expectation sees only the
    // callbacks since the last Take.
    Events Take() { return std::exchange(events, {}); }
    void Frame() { loop.RunFrame(1.0f / 60.0f); }
};

TEST_F(LifecycleTest, ComponentsMadeBeforeBeginPlayWakeThereInCreationOrder) {
    Make("A");
    SceneObject& b = Make("B").Object();
    // An inactive object still gets its Awake in BeginPlay, in its turn between A and C, but no
    // OnEnable.
    b.SetActive(false);
    Make("C");
    EXPECT_TRUE(events.empty());
    scene.BeginPlay();
    EXPECT_EQ(Take(), (Events{"A.Awake", "A.OnEnable", "B.Awake", "C.Awake", "C.OnEnable"}));
    // Switching on sends only the OnEnable that was held back; Awake does not come a second time.
    b.SetActive(true);
    EXPECT_EQ(Take(), (Events{"B.OnEnable"}));
}

// The builder lambda runs for each copy made. It captures the list pointer by value, so the
// template stays usable after this function returns.
Template TwoLevelTemplate(Events* events) {
    return Template{
        "copy", glm::vec3(1.0f), [events](SceneObject& root) {
            Recorder& x = root.AddComponent<Recorder>(events, "X");
            // The copy is whole when it wakes: X sees its child's component.
            x.onAwake = [events, &root] {
                // Having a recorder somewhere below the root is not enough: the child must be
                // linked to the root and carry its own recorder. The size test comes before
                // Children()[0], so an empty list is never indexed.
                bool whole = root.GetComponentInChildren<Recorder>() &&
                             root.GetTransform().Children().size() == 1 &&
                             root.GetTransform().Children()[0]->Object().GetComponent<Recorder>();
                events->push_back(whole ? "X sees its child" : "X sees half a copy");
            };
            // The child is made after X is added. Were X woken inside AddComponent, its hook would
            // find no child and report half a copy.
            root.GetScene().CreateObject("child", &root.GetTransform()).AddComponent<Recorder>(events, "Y");
        }};
}

TEST_F(LifecycleTest, InstantiateDuringPlayWakesTheWholeCopyBeforeReturning) {
    scene.BeginPlay();
    Template t = TwoLevelTemplate(&events);
    scene.Instantiate(t);
    // No frame runs here, so the callbacks can only come from Instantiate itself. X finishes both
    // Awake and OnEnable before Y begins.
    EXPECT_EQ(Take(), (Events{"X.Awake", "X sees its child", "X.OnEnable", "Y.Awake", "Y.OnEnable"}));
}

TEST_F(LifecycleTest, InstantiateBeforeBeginPlayWaitsForIt) {
    Template t = TwoLevelTemplate(&events);
    scene.Instantiate(t);
    EXPECT_TRUE(events.empty());
    scene.BeginPlay();
    EXPECT_EQ(Take(), (Events{"X.Awake", "X sees its child", "X.OnEnable", "Y.Awake", "Y.OnEnable"}));
}

// An Awake that copies a template wakes the copy there and then; the components still waiting for
// their own Awake keep their turn.
TEST_F(LifecycleTest, InstantiateInsideAnAwakeWakesOnlyTheCopy) {
    Template t =
        Template{"copy", glm::vec3(1.0f), [this](SceneObject& o) { o.AddComponent<Recorder>(&events, "X"); }};
    Recorder& a = Make("A");
    // The hook holds t by reference. That works because BeginPlay runs it while t is still in
    // scope.
    a.onAwake = [this, &t] { scene.Instantiate(t); };
    Make("B");
    scene.BeginPlay();
    // The copy's two callbacks fall between A's Awake and A's OnEnable, since A is still inside
    // its Awake when the copy is made. B was made before the copy yet wakes after it.
    EXPECT_EQ(Take(), (Events{"A.Awake", "X.Awake", "X.OnEnable", "A.OnEnable", "B.Awake", "B.OnEnable"}));
}

// One scene, a walk through activation changes; each step lists exactly the callbacks it causes.
TEST_F(LifecycleTest, ActivationChangesSendOnEnableAndOnDisable) {
    Recorder& p = Make("P");
    Recorder& c = Make("C", &p.GetTransform());
    // This object has no recorder, so switching it adds no events of its own; only what happens to
    // C beneath it shows up.
    SceneObject& off = scene.CreateObject("off");
    off.SetActive(false);
    scene.BeginPlay();
    Take();
    SceneObject& po = p.Object();
    SceneObject& co = c.Object();
    struct Step {
        const char* what;
        std::function<void()> act;
        Events expected;
    };
    // The steps build on each other, so their order matters. An object's own switch and its
    // parents' switches count together, and a callback comes only when the combined result
    // changes. For example, C is switched off while P is off, which sends nothing, and so "parent
    // on" then wakes P alone.
    const Step steps[] = {
        {"parent off", [&] { po.SetActive(false); }, {"P.OnDisable", "C.OnDisable"}},
        {"parent off again", [&] { po.SetActive(false); }, {}},
        {"child off under an inactive parent", [&] { co.SetActive(false); }, {}},
        {"parent on, child still off", [&] { po.SetActive(true); }, {"P.OnEnable"}},
        {"child on", [&] { co.SetActive(true); }, {"C.OnEnable"}},
        {"component off", [&] { c.SetEnabled(false); }, {"C.OnDisable"}},
        {"parent off, component already off", [&] { po.SetActive(false); }, {"P.OnDisable"}},
        {"component on under an inactive parent", [&] { c.SetEnabled(true); }, {}},
        {"parent on", [&] { po.SetActive(true); }, {"P.OnEnable", "C.OnEnable"}},
        {"moved under an inactive object",
         [&] { co.GetTransform().SetParent(&off.GetTransform()); },
         {"C.OnDisable"}},
        {"that object turns on", [&] { off.SetActive(true); }, {"C.OnEnable"}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Take(), step.expected) << step.what;
    }
    // C ends under the object that was switched on last, with its own object and its component
    // both on, so all the switches above it agree.
    EXPECT_TRUE(c.IsActiveAndEnabled());
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateAndFixedUpdate) {
    Recorder& r = Make("R");
    scene.BeginPlay();
    // The time left over carries from frame to frame. After frame 1 there are 16.7 ms, short of a
    // 20 ms step; frame 2 brings 33.3 ms, which gives one step and leaves 13.3; frame 3 brings 30
    // ms, one step again, leaving 10.
    for (int i = 0; i < 3; ++i) Frame();  // 1/60 s frames: fixed steps of 1/50 s in frames 2 and 3
    EXPECT_EQ(Take(), (Events{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.FixedUpdate", "R.Update",
                              "R.FixedUpdate", "R.Update"}));
    r.Object().SetActive(false);
    r.Object().SetActive(true);
    Frame();
    // Switching off and on again does not bring Start back. The fourth frame has 10 + 16.7 = 26.7
    // ms to spend, hence one FixedUpdate.
    EXPECT_EQ(Take(), (Events{"R.OnDisable", "R.OnEnable", "R.FixedUpdate", "R.Update"}));
}

TEST_F(LifecycleTest, ADisabledComponentStartsInTheFirstFrameItIsEnabled) {
    Recorder& r = Make("R");
    r.SetEnabled(false);
    scene.BeginPlay();
    Frame();
    // Being disabled holds back OnEnable, Start and Update, but not Awake.
    EXPECT_EQ(Take(), (Events{"R.Awake"}));
    r.SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Events{"R.OnEnable", "R.Start", "R.FixedUpdate", "R.Update"}));
}

TEST_F(LifecycleTest, AComponentMadeInUpdateWakesAtOnceAndStartsNextFrame) {
    Recorder& maker = Make("M");
    maker.onUpdate = [this] {
        // The count reads 1 during the first frame's Update, so N is made once and not again in
        // the second frame.
        if (scene.GetTime().frameCount == 1) Make("N");
    };
    scene.BeginPlay();
    Take();
    Frame();
    EXPECT_EQ(Take(), (Events{"M.Start", "M.Update", "N.Awake", "N.OnEnable"}));  // no Update for N yet
    Frame();
    // N's Start comes ahead of the whole fixed pass, even ahead of M's FixedUpdate, and from then
    // on N takes its place after M in both passes.
    EXPECT_EQ(Take(), (Events{"N.Start", "M.FixedUpdate", "N.FixedUpdate", "M.Update", "N.Update"}));
}

// The passes skip what is switched off, yet see every switch a handler makes before the pass reaches
// the component: switched on ahead of the pass it runs now, behind it next frame; switched off, never.
TEST_F(LifecycleTest, AnUpdateThatSwitchesOthersIsSeenByTheSamePass) {
    Make("A");
    Recorder& b = Make("B");
    Recorder& c = Make("C");
    Recorder& d = Make("D");
    Recorder& e = Make("E");
    Recorder& idle = Make("idle");
    idle.Object().SetActive(false);  // an idle pooled object: asleep from the start
    scene.BeginPlay();
    // This frame uses up the Start of A to E, so the lists below hold no Start except that of
    // idle.
    Frame();
    d.Object().SetActive(false);
    Take();
    // C sits in the middle of the update order, so its handler reaches both ways: D and E are
    // still to come in this pass, while B has already had its Update.
    c.onUpdate = [&] {
        d.Object().SetActive(true);
        e.Object().SetActive(false);
        b.Object().SetActive(false);
    };
    d.onUpdate = [&] { b.Object().SetActive(true); };
    Frame();
    // D was off during the fixed pass, so it has an Update but no FixedUpdate; E is the reverse. B
    // gets its OnEnable at once from D's handler, but the pass is already beyond it and does not
    // go back.
    EXPECT_EQ(Take(), (Events{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "E.FixedUpdate", "A.Update",
                              "B.Update", "C.Update", "D.OnEnable", "E.OnDisable", "B.OnDisable", "D.Update",
                              "B.OnEnable"}));
    c.onUpdate = nullptr;
    d.onUpdate = [&] { d.Object().SetActive(false); };  // switching itself off mid-pass
    Frame();
    EXPECT_EQ(Take(), (Events{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "D.FixedUpdate", "A.Update",
                              "B.Update", "C.Update", "D.Update", "D.OnDisable"}));
    e.Object().SetActive(true);
    idle.Object().SetActive(true);
    Frame();
    // Only idle starts here, as E did so in the first frame. E also keeps its old place between C
    // and idle, so being switched off does not move a component to the end of the order.
    EXPECT_EQ(Take(), (Events{"E.OnEnable", "idle.OnEnable", "idle.Start", "A.FixedUpdate", "B.FixedUpdate",
                              "C.FixedUpdate", "E.FixedUpdate", "idle.FixedUpdate", "A.Update", "B.Update",
                              "C.Update", "E.Update", "idle.Update"}));
}

TEST_F(LifecycleTest, DestroySendsDisableAndDestroyNowAndFreesAtTheEndOfTheFrame) {
    Recorder& killer = Make("K");
    Recorder& p = Make("P");
    Make("C", &p.GetTransform());
    SceneObject& po = p.Object();
    killer.onUpdate = [&] {
        // Reading po in its last frame is valid because a destroyed object stays in memory until
        // the frame ends. The hook must not run in a later frame, when po would refer to a freed
        // object.
        if (po.IsDestroyed()) return;
        scene.Destroy(po);
        // A destroyed object can no longer be found by name, even though it has not been freed
        // yet.
        EXPECT_EQ(scene.Find("P"), nullptr);
        scene.Destroy(po);  // twice is once
    };
    scene.BeginPlay();
    Take();
    const size_t before = scene.ObjectCount();
    Frame();
    // Children first; P, made after K, gets no Update in the frame it dies.
    EXPECT_EQ(Take(), (Events{"K.Start", "P.Start", "C.Start", "K.Update", "C.OnDisable", "C.OnDestroy",
                              "P.OnDisable", "P.OnDestroy"}));
    // Destroying P takes its child C along, so two objects go for one call.
    EXPECT_EQ(scene.ObjectCount(), before - 2);
    EXPECT_EQ(scene.FindComponent<Recorder>(), &killer);
}

TEST_F(LifecycleTest, DestroyOnlySendsWhatTheComponentHadReceived) {
    Recorder& inactive = Make("I");
    inactive.Object().SetActive(false);
    Recorder& waiting = Make("W");
    scene.Destroy(waiting.Object());  // never woken: no callbacks at all
    scene.BeginPlay();
    scene.Destroy(inactive.Object());
    EXPECT_EQ(Take(), (Events{"I.Awake", "I.OnDestroy"}));
    // Frees what was destroyed without running a frame, so no other callback can mix in.
    scene.FlushDestroyed();
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, FreeingAChildLeavesItsParentWithoutIt) {
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent.GetTransform());
    scene.BeginPlay();
    scene.Destroy(child);
    EXPECT_EQ(parent.GetTransform().Children().size(), 1u);  // until the end of the frame
    Frame();
    // Freeing the child also takes it off its parent's list, which would otherwise keep a pointer
    // to a dead transform.
    EXPECT_TRUE(parent.GetTransform().Children().empty());
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(LifecycleTest, AChildGivenToADestroyedObjectGoesWithIt) {
    SceneObject& doomed = scene.CreateObject("doomed");
    Recorder& late = Make("L");
    scene.BeginPlay();
    scene.Destroy(doomed);
    // An object already destroyed still accepts a child. L missed the Destroy call that went
    // through the subtree, so it has to be caught later, when doomed is freed.
    late.GetTransform().SetParent(&doomed.GetTransform());
    Take();
    Frame();
    // It lives through this frame and is destroyed when the frame frees its new parent.
    EXPECT_EQ(Take(), (Events{"L.Start", "L.Update", "L.OnDisable", "L.OnDestroy"}));
    // Both objects go in the same frame; L does not wait for the next one to be freed.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, UnloadKeepsWhatIsKeptAcrossLoads) {
    Make("kept").Object().KeepAcrossLoads();
    Recorder& gone = Make("gone");
    Make("gone child", &gone.GetTransform());
    scene.BeginPlay();
    Take();
    scene.Unload();
    EXPECT_EQ(Take(),
              (Events{"gone child.OnDisable", "gone child.OnDestroy", "gone.OnDisable", "gone.OnDestroy"}));
    // Unload frees at once: the count is down to one with no frame or flush in between.
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_NE(scene.Find("kept"), nullptr);
}

}  // namespace
}  // namespace engine
