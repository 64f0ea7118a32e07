/*
 * Copies small object trees with instantiate and compares each copy with its original. The fixture
 * builds one template tree and one object outside it, with references in both directions between
 * root and child, so a copy shows which pointers moved to the new tree and which still lead out.
 * The Probe components write their callbacks to the shared journal, which the tests read to learn
 * when a copy wakes and starts. The journal outlives a test, so it is cleared before the calls
 * whose order is checked.
 */
#include "platform/registry/loader/Instantiate.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/LoaderFixtures.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace loadertest;

namespace {

// Tpl is the object to copy. Its references cover three cases: to a child (buddy, peer), back to
// the root (Eye's peer) and out of the tree (Eye's buddy, route[1]).
class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLoaderTestTypes();
        // Tpl (Probe) ─ Eye (Probe, looks outside) ─ Off (inactive, Sibling disabled)
        outside = engine.createObject("Outside");
        tpl = engine.createObject("Tpl");
        tpl->setTag("Enemy");
        tpl->setLayer(4);
        tpl->transform().setLocalPosition({5, 0, 0});
        eye = engine.createObject("Eye", &tpl->transform());
        eye->transform().setLocalPosition({0, 1, 0});
        off = engine.createObject("Off", &tpl->transform());
        off->setActive(false);
        off->addComponent<Sibling>()->setEnabled(false);

        root = tpl->addComponent<Probe>();
        eyeProbe = eye->addComponent<Probe>();
        // These values differ from Probe's defaults, so a field that was not copied shows up in
        // the comparison.
        root->count = 3;
        root->label = "tpl";
        root->mood = Mood::Happy;
        root->buddy = eye;
        root->peer = eyeProbe;
        root->badge = AssetCatalog::global().find<Badge>("star");
        root->route = {Waypoint{{1, 0, 0}, eye, 0.5f}, Waypoint{{2, 0, 0}, outside, 0.f}};
        root->onDone = {MethodBinding{tpl, "Hit", {}}};
        root->hits = 7;  // runtime state, not to be copied
        eyeProbe->buddy = outside;
        eyeProbe->peer = root;
        // One step lets the originals run their Start, so later journals hold Start lines for
        // copies only. The clear then drops what the setup itself wrote.
        engine.step();
        journal().clear();
    }

    Engine engine;
    SceneObject* outside = nullptr;
    SceneObject* tpl = nullptr;
    SceneObject* eye = nullptr;
    SceneObject* off = nullptr;
    Probe* root = nullptr;
    Probe* eyeProbe = nullptr;
};

TEST_F(InstantiateTest, CopiesFieldsRemapsInsideReferencesAndKeepsOutsideOnes) {
    SceneObject* copy = instantiate(*tpl);
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, tpl);
    EXPECT_EQ(copy->name(), "Tpl");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 4);
    EXPECT_EQ(copy->transform().position(), glm::vec3(5, 0, 0));
    ASSERT_EQ(copy->transform().childCount(), 2);
    SceneObject* copyEye = &copy->transform().child(0)->gameObject();
    SceneObject* copyOff = &copy->transform().child(1)->gameObject();
    // World position: Tpl's (5, 0, 0) plus Eye's local (0, 1, 0).
    EXPECT_EQ(copyEye->transform().position(), glm::vec3(5, 1, 0));
    EXPECT_FALSE(copyOff->activeSelf());
    EXPECT_FALSE(copyOff->getComponent<Sibling>()->enabled());

    auto* p = copy->getComponent<Probe>();
    auto* ep = copyEye->getComponent<Probe>();
    ASSERT_TRUE(p && ep);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->label, "tpl");
    EXPECT_EQ(p->mood, Mood::Happy);
    // The asset is shared, not cloned: both probes hold the same Badge pointer.
    EXPECT_EQ(p->badge, root->badge);
    EXPECT_EQ(p->buddy.get(), copyEye);
    EXPECT_EQ(p->peer.get(), ep);
    ASSERT_EQ(p->route.size(), 2u);
    // The same rule reaches references inside a vector of records: Eye becomes the copied Eye,
    // while Outside stays as it is.
    EXPECT_EQ(p->route[0].marker.get(), copyEye);
    EXPECT_EQ(p->route[1].marker.get(), outside);
    ASSERT_EQ(p->onDone.size(), 1u);
    EXPECT_EQ(p->onDone[0].target.get(), copy);
    EXPECT_EQ(ep->buddy.get(), outside);
    EXPECT_EQ(ep->peer.get(), p);
    // Probe registers hits with member() and not field(), so the copy keeps the default 0 although
    // the original holds 7.
    EXPECT_EQ(p->hits, 0);

    // The copy's binding calls the copy.
    EXPECT_TRUE(p->onDone[0].invoke());
    // 0 + 1 on the copy. The original staying at 7 shows that the binding's target was remapped
    // too.
    EXPECT_EQ(p->hits, 1);
    EXPECT_EQ(root->hits, 7);
}

TEST_F(InstantiateTest, CopyWakesWithRemappedFieldsThenStartsBeforeItsFirstUpdate) {
    SceneObject* copy = instantiate(*tpl);
    // Probe::Awake stores whether buddy was set at that moment, so true means the references were
    // in place before Awake ran.
    EXPECT_TRUE(copy->getComponent<Probe>()->buddyAtAwake);
    // Waking happens inside instantiate, with no step between. Off adds no lines, having no Probe.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Tpl:Awake", "Tpl:OnEnable", "Eye:Awake", "Eye:OnEnable"}));
    journal().clear();
    engine.step();
    // The originals update too; the copies start first.
    std::vector<std::string> expected = {"Tpl:Start",  "Eye:Start",  "Tpl:Update",
                                         "Eye:Update", "Tpl:Update", "Eye:Update"};
    EXPECT_EQ(journal(), expected);
}

TEST_F(InstantiateTest, PlacesTheCopyAndHandsBackTheMatchingComponent) {
    SceneObject* holder = engine.createObject("Holder");
    holder->transform().setLocalPosition({0, 10, 0});

    // Under a parent: the original's local values.
    Probe* underParent = instantiate(*root, &holder->transform());
    ASSERT_TRUE(underParent);
    EXPECT_NE(underParent, root);
    EXPECT_EQ(underParent->transform().parent(), &holder->transform());
    // Holder's (0, 10, 0) plus Tpl's local (5, 0, 0), so the copy does not keep its world place
    // here.
    EXPECT_EQ(underParent->transform().position(), glm::vec3(5, 10, 0));

    // A child copied as a root keeps its world place.
    SceneObject* eyeCopy = instantiate(*eye);
    EXPECT_EQ(eyeCopy->transform().parent(), nullptr);
    EXPECT_EQ(eyeCopy->transform().position(), glm::vec3(5, 1, 0));

    SceneObject* placed = instantiate(*tpl, glm::vec3(-1, -2, 0), quatFromEulerDegrees({0, 0, 90}));
    EXPECT_EQ(placed->transform().position(), glm::vec3(-1, -2, 0));
    EXPECT_NEAR(placed->transform().eulerAngles().z, 90.f, 1e-3f);

    // Copying into its own subtree copies the subtree as it was.
    SceneObject* nested = instantiate(*tpl, &eye->transform());
    // Eye and Off, the two children Tpl had before the copy was hung under Eye.
    EXPECT_EQ(nested->transform().childCount(), 2);

    // An inactive original gives an inactive copy that has not woken.
    tpl->setActive(false);
    // The earlier copies in this test woke at once and left lines, which must go before the empty
    // check.
    journal().clear();
    SceneObject* asleep = instantiate(*tpl);
    EXPECT_FALSE(asleep->activeSelf());
    EXPECT_TRUE(journal().empty());
}

}  // namespace
