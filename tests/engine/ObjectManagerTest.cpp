/*
 * Checks how the engine core numbers, links and destroys entities, controls and owner objects, and
 * when it reports a frame as due. Most tests act on one rig's core, then look objects up by id and
 * compare the counts, because a reference to a destroyed object can no longer be read. Deletion is
 * seen from outside: owners bump a counter through a pointer and write their release to the rig's
 * log, while warnings are read from the log catcher. The central subject is the chain from entity
 * to control to owner, which can be entered from either end and must delete each part once.
 */
#include "engine/core/EngineFiles.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/FillEntity.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/ParticleEntity.h"
#include "engine/scene/RegionEntity.h"
#include "platform/base/Paths.h"
#include "tests/engine/EngineObjectsSupport.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using engine_testing::EngineRig;
using engine_testing::LogCatcher;
using engine_testing::RecordingOwner;

class ObjectManagerTest : public ::testing::Test {
protected:
    // Declared before the rig, so it is built first and destroyed last, and is still there for
    // whatever the core logs while the rig is torn down.
    LogCatcher logs;
    EngineRig rig;
};

TEST_F(ObjectManagerTest, CountersStartAtOneEachOnItsOwn)
{
    EXPECT_EQ(rig.core.NewApplyId(), 1);
    EXPECT_EQ(rig.core.NewApplyId(), 2);
    EXPECT_EQ(rig.core.NewEventId(), 1);
    // Apply ids have already reached 2 here, yet the first control still gets 1.
    EXPECT_EQ(rig.core.CreateControl()->GetId(), 1);
    // An unknown kind takes no id.
    EXPECT_EQ(rig.core.CreateEntity(2, "x", 0, 0, 1, 1, 0.0, 1, true, 1.0), nullptr);
    CEntity* entity = rig.core.CreateEntity(ENTITY_CONTAINER, "a", 10, 20, 30, 40, 0.0, 5, false, 0.5);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetId(), 1);
    EXPECT_EQ(rig.core.FindEntity(1), entity);
    EXPECT_EQ(entity->GetX(), 10);
    EXPECT_EQ(entity->GetHeight(), 40);
    EXPECT_EQ(entity->GetZ(), 5);
    EXPECT_FALSE(entity->IsVisible());
    EXPECT_EQ(entity->GetBrightness(), 0.5);
    // Asking for an id uses it up but registers nothing: the next entity id is 2, while the count
    // below stays at 1.
    EXPECT_EQ(rig.core.NewEntityId(), 2);
    EXPECT_EQ(rig.core.NewControlId(), 2);
    EXPECT_EQ(rig.core.EntityCount(), 1);
    EXPECT_EQ(rig.core.ControlCount(), 1);
}

TEST_F(ObjectManagerTest, EachKindIsMadeByItsOwnClassAndUnknownKindsByNone)
{
    // Ids start at 1 in a fresh rig, so a kind's place in the list below is also its entity's id.
    // The lookups after the loop depend on that order: the image is second and has id 2, the plane
    // is seventh and has id 7. Reordering the list means changing those ids too.
    LONG expectedId = 1;
    for (LONG kind : { ENTITY_CONTAINER, ENTITY_IMAGE, ENTITY_TRACK, ENTITY_FILL, ENTITY_REGION, ENTITY_LINK,
             ENTITY_PLANE, ENTITY_PARTICLE }) {
        CEntity* entity = rig.core.CreateEntity(kind, "", 5, 5, 8, 8, 0.0, 1, true, 1.0);
        ASSERT_NE(entity, nullptr) << kind;
        EXPECT_EQ(entity->GetKind(), kind);
        EXPECT_EQ(entity->GetId(), expectedId++);
    }
    EXPECT_NE(dynamic_cast<CImageEntity*>(rig.core.FindEntity(2)), nullptr);
    EXPECT_NE(dynamic_cast<CFillEntity*>(rig.core.FindEntity(4)), nullptr);
    EXPECT_NE(dynamic_cast<CRegionEntity*>(rig.core.FindEntity(5)), nullptr);
    EXPECT_NE(dynamic_cast<CCanvasEntity*>(rig.core.FindEntity(7)), nullptr);
    EXPECT_NE(dynamic_cast<CParticleEntity*>(rig.core.FindEntity(8)), nullptr);
    for (LONG kind : { 2, 0x20000, -1 })
        EXPECT_EQ(rig.core.CreateEntity(kind, "", 0, 0, 1, 1, 0.0, 1, true, 1.0), nullptr) << kind;
    // Eight entities leave expectedId at 9, and the three refused kinds must not have moved the
    // counter past it.
    EXPECT_EQ(rig.core.NewEntityId(), expectedId);
}

TEST_F(ObjectManagerTest, ASecondBoundControlTakesTheEntityWithAWarning)
{
    CEntity& entity = rig.AddEntity(0, 0, 10, 10);
    CEngineControl* first = rig.core.CreateBoundControl(entity.GetId(), 0);
    CEngineControl* second = rig.core.CreateBoundControl(entity.GetId(), BIND_ENGINE);
    ASSERT_NE(second, nullptr);
    // The loser is cleared on its own side as well, both id and pointer, so the two controls never
    // both claim the entity.
    EXPECT_EQ(first->GetEntityId(), 0);
    EXPECT_EQ(first->GetEntity(), nullptr);
    EXPECT_EQ(second->GetEntity(), &entity);
    EXPECT_EQ(second->GetBindingFlags(), BIND_ENGINE);
    EXPECT_EQ(entity.GetBoundControl(), second->GetId());
    EXPECT_TRUE(logs.Has("控件申请冲突，申请绑定实体已被其他控件绑定!"));
    EXPECT_TRUE(logs.Has("强制解除原有绑定，可能造成逻辑错误，care!"));

    // BindControl takes it back the same way, and a control with handlers
    // makes the entity hit-testable.
    logs.lines.clear();
    // The handler is in place before the bind, and the log has just been emptied, so the warning
    // found below comes from this second takeover and not from the first.
    first->SetHandler(EV_CLICK, 300, 0);
    EXPECT_EQ(rig.core.BindControl(first, &entity, 0), 1);
    EXPECT_EQ(second->GetEntityId(), 0);
    EXPECT_EQ(entity.GetBoundControl(), first->GetId());
    EXPECT_TRUE(entity.IsHitTestable());
    EXPECT_TRUE(logs.Has("强制解除原有绑定"));
}

TEST_F(ObjectManagerTest, RebindingAControlFreesTheEntityItLeaves)
{
    CEntity& a = rig.AddEntity(0, 0, 10, 10);
    CEntity& b = rig.AddEntity(50, 0, 10, 10);
    CEngineControl* control = rig.core.CreateBoundControl(a.GetId(), BIND_DELETE_WITH_ENTITY);
    // Without a handler the entity would have no reason to be hit-testable, and the check on the
    // entity left behind would prove little.
    control->SetHandler(EV_CLICK, 300, 0);
    ASSERT_EQ(rig.core.BindControl(control, &b, BIND_DELETE_WITH_ENTITY), 1);
    EXPECT_EQ(a.GetBoundControl(), 0);
    EXPECT_FALSE(a.IsHitTestable());
    // So destroying the entity it left does not take the control along.
    const LONG id = control->GetId();
    // The control carries BIND_DELETE_WITH_ENTITY, so a link still held by this entity would
    // delete it here.
    rig.core.DestroyEntity(a.GetId());
    EXPECT_EQ(rig.core.FindControl(id), control);
    EXPECT_EQ(control->GetEntity(), &b);
}

TEST_F(ObjectManagerTest, FailuresAreLoggedAndAnswerNothing)
{
    CEngineControl* loose = rig.core.CreateControl();
    // Built on the stack with an id of its own and never handed to the core, so it is a valid
    // object that the core does not hold. As parent or as child it must be refused like a missing
    // one.
    CEngineControl outsider(99);
    CEntity& entity = rig.AddEntity(0, 0, 10, 10);
    const struct {
        const char* text;
        std::function<LONG()> call;
    } cases[] = {
        { "添加子实体错误，父体不存在", [&] { return rig.core.AddChildById(77, entity.GetId(), 0); } },
        { "添加子实体错误，子体不存在", [&] { return rig.core.AddChildById(entity.GetId(), 77, 0); } },
        { "去除子实体错误，父体不存在", [&] { return rig.core.RemoveChild(77, entity.GetId()); } },
        { "控件申请失败，未能获取指定实体", [&] { return rig.core.CreateBoundControl(77, 0) != nullptr ? 1 : 0; } },
        { "控件绑定失败，控件不存在", [&] { return rig.core.BindControl(nullptr, &entity, 0); } },
        { "控件绑定失败，指定实体不能为空", [&] { return rig.core.BindControl(loose, nullptr, 0); } },
        { "控件解除失败，控件不存在", [&] { return rig.core.UnbindControl(77); } },
        { "控件删除错误：目标控件不存在", [&] { return rig.core.DeleteControl(77); } },
        { "控件添加错误：父控件不存在", [&] { return rig.core.SetParentControl(&outsider, loose); } },
        { "控件添加错误：子控件不存在", [&] { return rig.core.SetParentControl(loose, &outsider); } },
    };
    // The log is emptied before each call, so a message left by an earlier case cannot satisfy a
    // later one.
    for (const auto& c : cases) {
        logs.lines.clear();
        EXPECT_EQ(c.call(), 0) << c.text;
        EXPECT_TRUE(logs.Has(c.text)) << c.text;
    }
    EXPECT_EQ(rig.core.SetParentControl(nullptr, loose), 0);
    CEngineControl* child = rig.core.CreateControl();
    // Success is answered with 999999 here, not with the 1 that BindControl gives.
    EXPECT_EQ(rig.core.SetParentControl(loose, child), 999999);
    EXPECT_EQ(child->GetParentControl(), loose->GetId());
}

TEST_F(ObjectManagerTest, UnbindingAControlWhoseEntityWentKeepsItsEntityId)
{
    CEntity& entity = rig.AddEntity(0, 0, 10, 10);
    CEngineControl* control = rig.core.CreateBoundControl(entity.GetId(), 0);
    // Copied now because the entity is gone by the time the id is compared.
    const LONG entityId = entity.GetId();
    // The entity goes behind the manager's back: it only forgets the control.
    entity.SetBoundControl(0);
    // With its bound control set to 0 the entity has nothing to unbind, so the control is left
    // with an id that no longer leads anywhere. UnbindControl then fails at the lookup and leaves
    // that id as it was.
    rig.core.DestroyEntity(entityId);
    EXPECT_EQ(rig.core.UnbindControl(control->GetId()), 0);
    EXPECT_TRUE(logs.Has("控件解除失败，未能获取指定实体"));
    EXPECT_EQ(control->GetEntityId(), entityId);
    EXPECT_EQ(control->GetEntity(), nullptr);
}

TEST_F(ObjectManagerTest, AParentDestroysOnlyTheChildrenLinkedToDieWithIt)
{
    CEntity& parent = rig.AddEntity(0, 0, 10, 10);
    CEntity& dying = rig.AddEntity(0, 0, 5, 5);
    CEntity& staying = rig.AddEntity(0, 0, 5, 5);
    CEntity& grandchild = rig.AddEntity(0, 0, 2, 2);
    // The ids are taken before the destruction, since three of these four references dangle after
    // it.
    const LONG dyingId = dying.GetId(), stayingId = staying.GetId(), grandchildId = grandchild.GetId();
    // The answers count up per parent: 1 and then 2 for the first parent, and 1 again for the
    // first child linked under the dying one.
    EXPECT_EQ(rig.core.AddChildById(parent.GetId(), dyingId, LINK_DESTROY | LINK_POSITION), 1);
    EXPECT_EQ(rig.core.AddChildById(parent.GetId(), stayingId, LINK_POSITION), 2);
    EXPECT_EQ(rig.core.AddChild(&dying, &grandchild, LINK_DESTROY), 1);
    // A link to an entity the manager does not hold is only dropped.
    CEntity stranger;
    stranger.SetId(500);
    // Linked through the entity itself, because AddChildById refuses a child id the manager does
    // not hold. The stranger lives on the stack, so the destroy flag must not lead to its
    // deletion.
    parent.AddChild(&stranger, LINK_DESTROY);

    // The destruction runs down the LINK_DESTROY links, from the parent to its dying child and on
    // to the grandchild. Three of four entities go, which leaves the count of 1 checked below.
    rig.core.DestroyEntity(parent.GetId());
    EXPECT_EQ(rig.core.FindEntity(dyingId), nullptr);
    EXPECT_EQ(rig.core.FindEntity(grandchildId), nullptr);
    ASSERT_EQ(rig.core.FindEntity(stayingId), &staying);
    EXPECT_EQ(staying.GetParent(), nullptr);
    EXPECT_EQ(stranger.GetParent(), nullptr);
    EXPECT_EQ(rig.core.EntityCount(), 1);
    rig.core.DestroyEntity(12345); // not registered: nothing
    EXPECT_EQ(rig.core.EntityCount(), 1);
}

TEST_F(ObjectManagerTest, EntityAndEngineControlGoTogetherEitherWay)
{
    int deleted = 0;
    // Deleting the control destroys its entity and deletes its owner.
    CEntity& a = rig.AddEntity(0, 0, 10, 10);
    CEngineControl* ca = rig.core.CreateBoundControl(a.GetId(), BIND_ENGINE);
    rig.AddOwner(*ca, "A").deleted = &deleted;
    const LONG aId = a.GetId();
    EXPECT_EQ(rig.core.DeleteControl(ca->GetId()), 1);
    EXPECT_EQ(rig.core.FindEntity(aId), nullptr);
    EXPECT_EQ(deleted, 1);
    // A single entry shows that the owner was released once, although its control and entity went
    // in the same call.
    EXPECT_EQ(rig.log, (std::vector<std::string> { "A:release" }));

    // Destroying the entity deletes the control and its owner.
    CEntity& b = rig.AddEntity(0, 0, 10, 10);
    CEngineControl* cb = rig.core.CreateBoundControl(b.GetId(), BIND_ENGINE);
    rig.AddOwner(*cb, "B").deleted = &deleted;
    const LONG cbId = cb->GetId();
    rig.core.DestroyEntity(b.GetId());
    EXPECT_EQ(rig.core.FindControl(cbId), nullptr);
    EXPECT_EQ(deleted, 2);

    // Bound without flags: the entity goes, the control stays unbound.
    CEntity& c = rig.AddEntity(0, 0, 10, 10);
    CEngineControl* cc = rig.core.CreateBoundControl(c.GetId(), 0);
    rig.core.DestroyEntity(c.GetId());
    EXPECT_EQ(rig.core.FindControl(cc->GetId()), cc);
    EXPECT_EQ(cc->GetEntityId(), 0);
    // The one left is the control bound without flags; the other two went with their entities.
    EXPECT_EQ(rig.core.ControlCount(), 1);
    EXPECT_EQ(rig.core.ObjectCount(), 0);
}

// An owner whose release takes its own face along, as buttons do.
class FaceOwner : public CCoreClass {
public:
    explicit FaceOwner(LONG face)
        : m_face(face)
    {
    }
    // Calls back into the core while the control that owns this object is being deleted, so
    // DestroyEntity has to cope with being entered again for the same entity.
    void Release() override { GetCore()->DestroyEntity(m_face); }

private:
    // Held as an id and not as a pointer: an id the core no longer knows makes DestroyEntity do
    // nothing, whereas a pointer could dangle.
    LONG m_face;
};

TEST_F(ObjectManagerTest, AnOwnerThatDestroysItsFaceOnReleaseIsDeletedOnce)
{
    CEntity& face = rig.AddEntity(0, 0, 10, 10);
    const LONG faceId = face.GetId();
    CEngineControl* control = rig.core.CreateBoundControl(faceId, BIND_ENGINE);
    auto* owner = rig.core.RegisterObject(std::make_unique<FaceOwner>(faceId));
    // Release reaches the core through GetCore, so this has to be set before anything can release
    // the owner.
    owner->SetCore(&rig.core);
    control->SetOwner(owner);
    // Destroying the face deletes its BIND_ENGINE control, which releases the owner, whose Release
    // asks for the same face to be destroyed again. The inner call must not start a second
    // deletion of the control or the owner.
    rig.core.DestroyEntity(faceId);
    EXPECT_EQ(rig.core.FindEntity(faceId), nullptr);
    EXPECT_EQ(rig.core.ControlCount(), 0);
    EXPECT_EQ(rig.core.ObjectCount(), 0);
}

TEST_F(ObjectManagerTest, UnregisterDeletesOnlyWhatTheManagerHolds)
{
    int deleted = 0;
    // Ownership passes to the core with the unique_ptr; the returned raw pointer is valid until
    // the object is unregistered.
    auto* held = rig.core.RegisterObject(std::make_unique<RecordingOwner>("H", rig.log));
    held->deleted = &deleted;
    held->SetCore(&rig.core);
    EXPECT_EQ(rig.core.ObjectCount(), 1);
    EXPECT_TRUE(rig.core.IsRegistered(held));
    held->Unregister(); // no control: unregistered
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(rig.log, (std::vector<std::string> { "H:release" }));
    EXPECT_EQ(rig.core.ObjectCount(), 0);

    // An object that was never registered belongs to someone else (the main
    // object is a member of the application): it is left alone.
    RecordingOwner outside("O", rig.log);
    // The counter is declared before this object and so outlives it, which keeps the pointer valid
    // until the end of the test.
    outside.deleted = &deleted;
    outside.SetCore(&rig.core);
    rig.core.UnregisterObject(&outside);
    outside.Unregister();
    EXPECT_EQ(deleted, 1);

    // With a control, Unregister deletes the control, which deletes the object.
    auto* withControl = rig.core.RegisterObject(std::make_unique<RecordingOwner>("W", rig.log));
    withControl->deleted = &deleted;
    withControl->SetCore(&rig.core);
    CEngineControl* control = rig.core.CreateControl();
    control->SetOwner(withControl);
    withControl->Unregister();
    // Raised by one and not by two: the object goes through its control and is not deleted again
    // by Unregister itself.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(rig.core.ControlCount(), 0);
}

TEST_F(ObjectManagerTest, ClearAllAndDestructionFreeEverything)
{
    int deleted = 0;
    CEntity& entity = rig.AddEntity(0, 0, 10, 10);
    CEntity& child = rig.AddEntity(0, 0, 10, 10);
    // Neither this link nor the binding below carries a flag that makes one object take the other
    // along, so ClearAll has to reach the child and the control on its own.
    rig.core.AddChild(&entity, &child, 0);
    CEngineControl* control = rig.core.CreateBoundControl(entity.GetId(), 0);
    rig.AddOwner(*control, "C").deleted = &deleted;
    rig.core.PostEvent(500, EventData {});
    // The fixture's rig outlives the local counter, so the owner that points to it must be gone
    // before the test body ends.
    rig.core.ClearAll();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(rig.core.EntityCount(), 0);
    EXPECT_EQ(rig.core.ControlCount(), 0);
    EXPECT_EQ(rig.core.EventCount(), 1); // the queue stays

    {
        // Left to its destructor without ClearAll. One owner has no control and the other has one;
        // both must be deleted, which takes the counter from 1 to 3.
        EngineRig other;
        auto* loose = other.core.RegisterObject(std::make_unique<RecordingOwner>("L", other.log));
        loose->deleted = &deleted;
        other.AddEntity(0, 0, 1, 1);
        other.AddOwner(*other.core.CreateControl(), "M").deleted = &deleted;
    }
    EXPECT_EQ(deleted, 3);
}

TEST_F(ObjectManagerTest, AFrameIsDueOncePerInterval)
{
    rig.core.SetFrameInterval(30);
    // A due answer restarts the wait. At 1000 a frame is due, at 1029 only 29 ms have passed, and
    // at 1030 the full 30 make the next one due. At 1040 it is 10 ms, and at 1065 it is 35 since
    // 1030, so due again; asking once more at the same tick gives 0.
    struct Step {
        DWORD advance;
        int due;
    };
    // From tick 1000 and a last frame of 0.
    const Step steps[] = { { 0, 1 }, { 29, 0 }, { 1, 1 }, { 10, 0 }, { 25, 1 }, { 0, 0 }, { 100, 1 } };
    for (const Step& step : steps) {
        rig.ticks.Advance(step.advance);
        EXPECT_EQ(rig.core.IsFrameDue(), step.due) << rig.ticks.Ticks();
        // The core's time follows the clock on each call, also when no frame is due.
        EXPECT_EQ(rig.core.GetNow(), rig.ticks.Ticks());
    }
    // Across the wrap of the 32-bit tick count.
    rig.ticks.Set(0xFFFFFFF0ull);
    // Due because the clock has jumped far ahead, and it makes this tick the start of the next
    // interval. In 32 bits the later ticks are 5 and 14, smaller than this one, so the elapsed
    // time comes out right only as a wrapped difference: 21 and then 30.
    EXPECT_EQ(rig.core.IsFrameDue(), 1);
    rig.ticks.Set(0x100000005ull); // 21 ms later
    EXPECT_EQ(rig.core.IsFrameDue(), 0);
    rig.ticks.Set(0x10000000Eull); // 30 ms later
    EXPECT_EQ(rig.core.IsFrameDue(), 1);
    EXPECT_EQ(rig.core.GetFrameInterval(), 30);
}

// A plain TEST without the fixture, so no rig exists before the program folder has been
// redirected.
TEST(ObjectManagerFiles, TheGameLogSettingsGoFromTheProgramFolderOnly)
{
    testing_support::TempDir program;
    testing_support::TempDir elsewhere;
    // Must be in force before MakeExePath is called below, so that the path leads into the
    // temporary folder.
    const testing_support::ScopedProgramFolder programFolder(program.Path());
    const std::string programFile = platform::ResolvePath(MakeExePath("GameLog.ini"));
    testing_support::WriteFile(programFile, "[x]\n");
    testing_support::WriteFile(elsewhere.File("GameLog.ini"), "[x]\n");
    {
        // The working folder holds a file of the same name, so a bare relative path would remove
        // the wrong one. The rig is declared after this guard and is destroyed before the folder
        // is restored.
        const testing_support::ScopedCurrentPath workingFolder(elsewhere.Path());
        EngineRig rig;
    }
    EXPECT_FALSE(std::filesystem::exists(programFile));
    EXPECT_TRUE(std::filesystem::exists(elsewhere.File("GameLog.ini")));
}

} // namespace
