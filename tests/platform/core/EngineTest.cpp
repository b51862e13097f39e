/*
 * Drives an Engine frame by frame and compares the callbacks its components receive with the
 * expected order. Probe components write each callback into a Journal, which tests clear between
 * phases so that a comparison covers a single step. Some effects come at once, such as Awake on an
 * active object, while Destroy and LoadScene wait for the end of the frame, so those tests look
 * both before and after Tick. Other tests cover the transform hierarchy, tags, component lookup,
 * input and the choice of current engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

using namespace engine;

namespace {

// Records every callback into a shared journal, tagged with the component's label.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    bool Has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
    // Matches whole lines, so "a.Update" does not count "a.FixedUpdate" or another label's update.
    size_t Count(const std::string& s) const { return std::count(lines.begin(), lines.end(), s); }
};

// Holds the journal by reference, so the journal must be declared before the engine in each test.
// Locals are destroyed in reverse order, and the engine's teardown still writes to it.
class Probe : public Component {
public:
    Probe(Journal& j, std::string label) : j_(j), label_(std::move(label)) {}
    Probe* peer = nullptr;  // set by a builder before Awake
    std::string peerLabelSeenInAwake;
    void Awake() override {
        j_.Add(label_ + ".Awake");
        // Copies the peer's label during Awake, which later proves whether the reference was
        // already set at that moment.
        if (peer) peerLabelSeenInAwake = peer->label_;
    }
    void OnEnable() override { j_.Add(label_ + ".OnEnable"); }
    void Start() override { j_.Add(label_ + ".Start"); }
    void Update() override { j_.Add(label_ + ".Update"); }
    void FixedUpdate() override { j_.Add(label_ + ".FixedUpdate"); }
    void LateUpdate() override { j_.Add(label_ + ".LateUpdate"); }
    void OnDisable() override { j_.Add(label_ + ".OnDisable"); }
    void OnDestroy() override { j_.Add(label_ + ".OnDestroy"); }

private:
    Journal& j_;
    std::string label_;
};

// Fixes the order inside one frame: a pending Start first, then the fixed step, Update and
// LateUpdate.
TEST(Engine, LifecycleOrderWithinAFrame) {
    Journal j;  // outlives the engine, whose teardown still calls OnDisable/OnDestroy
    Engine e;
    GameObject* go = e.CreateObject("a");
    go->AddComponent<Probe>(j, "a");
    // AddComponent on an active object runs Awake and OnEnable at once; Start waits for the frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    j.lines.clear();
    e.Tick(0.02);  // exactly one fixed step
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// Frame time is gathered until it reaches a fixed step, so the number of physics steps follows
// elapsed time and not the number of frames.
TEST(Engine, FixedStepsFollowTheAccumulator) {
    Journal j;  // outlives the engine, whose teardown still calls OnDisable/OnDestroy
    Engine e;
    e.CreateObject("a")->AddComponent<Probe>(j, "a");
    // A frame of 1/60 s is shorter than the 0.02 s step. The first frame therefore runs no fixed
    // step, the second has 0.033 s gathered and runs one, and 60 frames come to 50 steps.
    for (int i = 0; i < 60; ++i) e.Tick(1.0 / 60.0);
    EXPECT_EQ(j.Count("a.FixedUpdate"), 50u);  // one second of 0.02 s steps
    EXPECT_EQ(j.Count("a.Update"), 60u);
    j.lines.clear();
    e.time().timeScale = 0.0f;
    // TickFor measures unscaled time: with a time scale of 0 it still runs its 60 frames and
    // returns.
    e.TickFor(1.0);
    EXPECT_EQ(j.Count("a.FixedUpdate"), 0u);  // a paused game runs no physics
    EXPECT_EQ(j.Count("a.Update"), 60u);
}

// Activity is inherited, so a child that is active itself counts as inactive under an inactive
// parent. A component added in that state gets no callback, not even Awake, until the parent is
// activated.
TEST(Engine, InactiveObjectsDeferAwakeAndStopCallbacks) {
    Journal j;  // outlives the engine, whose teardown still calls OnDisable/OnDestroy
    Engine e;
    GameObject* parent = e.CreateObject("p");
    GameObject* child = e.CreateObject("c");
    child->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    child->AddComponent<Probe>(j, "c");
    EXPECT_TRUE(j.lines.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    e.Tick(0.02);
    EXPECT_TRUE(j.lines.empty());
    parent->SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    j.lines.clear();
    parent->SetActive(false);
    // Deactivating again calls OnDisable alone; the component is not destroyed.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.OnDisable"}));
}

TEST(Engine, DisablingAComponentSkipsItsUpdates) {
    Journal j;  // outlives the engine, whose teardown still calls OnDisable/OnDestroy
    Engine e;
    Probe* p = e.CreateObject("a")->AddComponent<Probe>(j, "a");
    // One frame is run first so that Start is already over before the journal is cleared.
    e.Tick(0.01);
    p->SetEnabled(false);
    j.lines.clear();
    e.Tick(0.01);
    EXPECT_EQ(j.Count("a.Update"), 0u);
    p->SetEnabled(true);
    EXPECT_TRUE(j.Has("a.OnEnable"));
    EXPECT_EQ(j.Count("a.Start"), 0u);  // Start runs once in a lifetime
}

// Raw pointers such as go and p dangle once the frame ends. The handles notice the destruction,
// including that of the child, which goes with its parent.
TEST(Engine, HandlesReadNullAfterDeferredDestruction) {
    Journal j;  // outlives the engine, whose teardown still calls OnDisable/OnDestroy
    Engine e;
    GameObject* go = e.CreateObject("a");
    Probe* p = go->AddComponent<Probe>(j, "a");
    GameObject* child = e.CreateObject("child");
    child->transform().SetParent(&go->transform());
    Handle<GameObject> hgo(go);
    Handle<Probe> hp(p);
    Handle<GameObject> hchild(child);
    // Destroy only queues the object, so code later in the same frame can still use it.
    e.Destroy(go);
    EXPECT_TRUE(hgo) << "destruction waits for the end of the frame";
    e.Tick(0.01);
    EXPECT_FALSE(hgo);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hchild);
    EXPECT_TRUE(j.Has("a.OnDisable"));
    EXPECT_TRUE(j.Has("a.OnDestroy"));
    // A new object may reuse the slot, but an old handle must not see it.
    GameObject* other = e.CreateObject("b");
    // If a handle compared the slot alone, it would now point at the unrelated object "b".
    EXPECT_FALSE(hgo);
    EXPECT_TRUE(Handle<GameObject>(other));
}

// Queues the child, then its parent, then the parent again. The child is reached twice, by its own
// request and through the parent, yet must be freed once.
TEST(Engine, DestroyingTwiceAndDestroyingAChildWithItsParentIsSafe) {
    Engine e;
    GameObject* parent = e.CreateObject("p");
    GameObject* child = e.CreateObject("c");
    child->transform().SetParent(&parent->transform());
    e.Destroy(child);
    e.Destroy(parent);
    e.Destroy(parent);
    e.Tick(0.01);
    EXPECT_EQ(e.ObjectCount(), 0u);
}

// A template's builder runs with callbacks held back until it returns. Without that, the first
// Awake would run inside AddComponent, before the peer is set.
TEST(Engine, TemplatesSetReferencesBeforeAwake) {
    Journal j;  // outlives the engine, whose teardown still calls OnDisable/OnDestroy
    Engine e;
    e.RegisterTemplate("Pair", [&](Engine& eng) {
        GameObject* root = eng.CreateObject("Pair");
        Probe* a = root->AddComponent<Probe>(j, "first");
        Probe* b = root->AddComponent<Probe>(j, "second");
        a->peer = b;  // as an editor would set a reference
        return root;
    });
    GameObject* root = e.Instantiate("Pair", {3, 4});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().position(), (Vector2{3, 4}));
    EXPECT_EQ(root->GetComponent<Probe>()->peerLabelSeenInAwake, "second");
    // The held-back callbacks then run component by component in the order of adding, not all
    // Awakes first.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
    // An unknown template name gives null, so callers have to check before using the result.
    EXPECT_EQ(e.Instantiate("Missing"), nullptr);
}

// Compares LoadSceneNow, which takes effect inside the call, with LoadScene, which waits for the
// end of the frame. The persistent keeper survives both and its callback hears of both.
TEST(Engine, SceneLoadKeepsPersistentObjectsAndRunsLoadedCallbacksAfterAwake) {
    Journal j;  // outlives the engine, whose teardown still calls OnDisable/OnDestroy
    Engine e;
    e.RegisterScene("Menu", 1, [&](Engine& eng) { eng.CreateObject("menuThing")->AddComponent<Probe>(j, "menu"); });
    e.RegisterScene("Arena", 3, [&](Engine& eng) { eng.CreateObject("arenaThing")->AddComponent<Probe>(j, "arena"); });
    GameObject* keeper = e.CreateObject("keeper");
    e.DontDestroyOnLoad(keeper);
    Probe* keeperProbe = keeper->AddComponent<Probe>(j, "keeper");
    std::vector<std::string> loaded;
    // The callback is registered with a component as its owner, here one on the persistent object,
    // so it is still in place for the second load.
    e.OnSceneLoaded(keeperProbe, [&](const SceneInfo& s) {
        loaded.push_back(s.name);
        j.Add("loaded:" + s.name);
    });
    ASSERT_TRUE(e.LoadSceneNow("Menu"));
    EXPECT_NE(e.FindObject("menuThing"), nullptr);
    // Scenes can be asked for by build index as well as by name; index 3 is "Arena".
    ASSERT_TRUE(e.LoadScene(3));
    EXPECT_NE(e.FindObject("menuThing"), nullptr) << "loading is deferred to the end of the frame";
    e.Tick(0.01);
    EXPECT_EQ(e.FindObject("menuThing"), nullptr);
    EXPECT_NE(e.FindObject("arenaThing"), nullptr);
    EXPECT_NE(e.FindObject("keeper"), nullptr);
    EXPECT_EQ(e.activeScene().name, "Arena");
    EXPECT_EQ(e.activeScene().buildIndex, 3);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "Arena"}));
    auto awake = std::find(j.lines.begin(), j.lines.end(), "arena.Awake");
    auto cb = std::find(j.lines.begin(), j.lines.end(), "loaded:Arena");
    // The order matters to listeners: when the callback runs, the new scene's components have
    // already been through Awake.
    EXPECT_LT(awake, cb);
    EXPECT_FALSE(e.LoadScene("Nowhere"));
    EXPECT_TRUE(LogSink::Current().Contains("no scene named \"Nowhere\""));
}

// A child's position is its local position scaled and shifted by the parent: 10 + (-1 * 2) = 8 and
// 0 + (1 * 1) = 1.
TEST(Engine, TransformsComposeThroughParents) {
    Engine e;
    GameObject* parent = e.CreateObject("p");
    GameObject* child = e.CreateObject("c");
    parent->transform().SetLocalPosition({10, 0});
    parent->transform().SetLocalScale({-1, 1});
    // With false the child keeps its local values under the new parent; with true, as in the
    // detaching below, it keeps its place in the world.
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({2, 1});
    EXPECT_EQ(child->transform().position(), (Vector2{8, 1}));  // mirrored parent
    child->transform().SetParent(nullptr, true);
    EXPECT_EQ(child->transform().position(), (Vector2{8, 1}));
    // A parent may not become its own descendant.
    child->transform().SetParent(&parent->transform());
    parent->transform().SetParent(&child->transform());
    // The request that would close the cycle is ignored, so the parent stays a root. A cycle would
    // leave any walk up the parents without an end.
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

// The target is the index the child has after the move. For {1, 2}, "b" is taken out of "abcd" to
// leave "acd" and put in at 2, giving "acbd". Targets outside the range are clamped, so -5 acts as
// 0 and 99 as 3.
TEST(Engine, SiblingIndexMovesOneChildAndKeepsTheOthersInOrder) {
    struct Case {
        int from, to;
        std::string order;  // the children's names afterwards
    };
    const Case cases[] = {
        {3, 0, "dabc"}, {0, 3, "bcda"}, {1, 2, "acbd"}, {2, 1, "acbd"},
        {1, 1, "abcd"}, {1, -5, "bacd"}, {1, 99, "acdb"},
    };
    for (const Case& c : cases) {
        Journal j;
        Engine e;
        GameObject* parent = e.CreateObject("p");
        std::vector<GameObject*> kids;
        for (const char* n : {"a", "b", "c", "d"}) {
            kids.push_back(e.CreateObject(n));
            kids.back()->transform().SetParent(&parent->transform(), false);
            kids.back()->transform().SetLocalPosition({1, 2});
        }
        // Reordering under an inactive parent wakes and enables nothing.
        parent->SetActive(false);
        // The probe would record an Awake or OnEnable if the reordering were carried out as a
        // detach and a fresh attach that activates the child.
        kids[static_cast<size_t>(c.from)]->AddComponent<Probe>(j, "moved");
        kids[static_cast<size_t>(c.from)]->transform().SetSiblingIndex(c.to);
        std::string order;
        for (Transform* t : parent->transform().children()) order += t->gameObject().name();
        EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
        // Each child's own index must agree with its place in the parent's list, for the moved
        // child and for the ones that shifted.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(parent->transform().GetChild(i)->GetSiblingIndex(), static_cast<int>(i));
        EXPECT_TRUE(j.lines.empty()) << c.from << " -> " << c.to;
        EXPECT_EQ(kids[static_cast<size_t>(c.from)]->transform().parent(), &parent->transform());
        EXPECT_EQ(kids[static_cast<size_t>(c.from)]->transform().localPosition(), (Vector2{1, 2}));
    }
    // A root has no siblings to move among.
    Engine e;
    GameObject* root = e.CreateObject("r");
    // The request has no effect, and a root reports index 0.
    root->transform().SetSiblingIndex(3);
    EXPECT_EQ(root->transform().GetSiblingIndex(), 0);
}

// Tags behave as a set: the repeated tag is stored once, which leaves two. HasAnyTag is satisfied
// by a single match.
TEST(Engine, MultiTagsAndComponentLookups) {
    Journal j;
    Engine e;
    GameObject* go = e.CreateObject("a");
    go->AddTag("PlayerTechnique");
    go->AddTag("PlayerTechnique");
    go->AddTag("Gadget");
    EXPECT_EQ(go->tags().size(), 2u);
    EXPECT_TRUE(go->HasAnyTag({"OpponentCollider", "Gadget"}));
    go->RemoveTag("Gadget");
    EXPECT_FALSE(go->HasTag("Gadget"));
    GameObject* child = e.CreateObject("child");
    child->transform().SetParent(&go->transform());
    child->AddComponent<Probe>(j, "x");
    EXPECT_NE(go->GetComponentInChildren<Probe>(), nullptr);
    // GetComponent looks at the object alone, so the probe on the child is not found from here.
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    // The upward search begins at the object itself and finds its own component before any
    // parent's.
    EXPECT_EQ(child->GetComponentInParent<Probe>(), child->GetComponent<Probe>());
}

// A key pressed between frames becomes visible in the next Tick. The down and up states hold for
// that one frame, while GetKey stays true until the release is seen.
TEST(Engine, InputShowsDownAndUpForOneFrame) {
    Engine e;
    e.input().PressKey(KeyCode::Space);
    e.Tick(0.01);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    e.Tick(0.01);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    e.input().ReleaseKey(KeyCode::Space);
    e.Tick(0.01);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    // Key names are accepted in lower case, and an unknown name gives None instead of an error.
    EXPECT_EQ(KeyFromName("leftarrow"), KeyCode::LeftArrow);
    EXPECT_EQ(KeyFromName("nope"), KeyCode::None);
}

// The static Time calls read whichever engine is current on the thread. Constructing an engine
// makes it current, and MakeCurrent switches back without altering either engine's own time scale.
TEST(Engine, EnginesOnSeparateThreadsDoNotShareState) {
    Engine a;
    Engine b;  // now current on this thread
    b.time().timeScale = 0.5f;
    a.MakeCurrent();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    b.MakeCurrent();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

}  // namespace

namespace {

// Destroys its own object at once from OnDisable: the engine must defer it rather than free the
// object it is still walking.
class SelfDestroyer : public engine::Component {
public:
    // Runs while SetActive is still going through this object's components.
    void OnDisable() override { engine().DestroyImmediate(&gameObject()); }
};

TEST(Engine, DestroyImmediateInsideDeactivationIsDeferred) {
    engine::Engine e;
    engine::GameObject* parent = e.CreateObject("p");
    engine::GameObject* child = e.CreateObject("c");
    child->transform().SetParent(&parent->transform());
    child->AddComponent<SelfDestroyer>();
    // A second component matters here: after the first asks for destruction, the engine still has
    // this one to visit on the same object, and it asks again.
    child->AddComponent<SelfDestroyer>();
    engine::Handle<engine::GameObject> h(child);
    parent->SetActive(false);
    EXPECT_TRUE(h) << "still alive until the end of the frame";
    e.Tick(0.01);
    EXPECT_FALSE(h);
    // The parent alone remains, so the child was removed once in spite of two requests.
    EXPECT_EQ(e.ObjectCount(), 1u);
}

}  // namespace
