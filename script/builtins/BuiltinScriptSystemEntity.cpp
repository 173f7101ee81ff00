// The entity group: each word names an entity by its id first.
#include "engine/objects/ObjectManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/ImageEntity.h"
#include "script/builtins/BuiltinArgs.h"
#include "script/builtins/BuiltinScriptSystem.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace script_builtins;

namespace {

constexpr COLORREF kNoColour = 0xFF00FF;

// One sub-command of a sequence: its word, how many arguments follow it and
// what it does with them (the arguments start at index at).
template <typename Target> struct Step {
    std::string_view word;
    // Counts only the arguments after the word, so a step takes 1 + argumentCount places. It must
    // cover the highest index run reads, because RunSteps checks this number and nothing else.
    int argumentCount;
    // A plain function pointer, to which the lambdas below convert only because they capture
    // nothing. Null marks the step that ends the sequence by asking for deletion.
    void (*run)(Target& target, const CScriptContext& context, int at);
};

// Runs the sub-commands from argument 1 on, left to right. What ran before
// an error stays done. SCRIPT_CONTINUE, or the error code to report.
template <typename Target, std::size_t N>
int RunSteps(const Step<Target> (&steps)[N], Target& target, const CScriptContext& context, bool& deleted)
{
    deleted = false;
    const int count = context.GetArgCount();
    // For the arguments 5, 坐标, 10, 20 the count is 4: at i = 1 the sum 1 + 2 is below 4, so the
    // step runs with at = 2 and i moves to 4, which ends the loop. Without the 20 the count is 3,
    // and SCRIPT_ERR_ARGS comes back before anything moves.
    for (int i = 1; i < count;) {
        const std::string& word = TextArg(context, i);
        const Step<Target>* step = nullptr;
        for (const Step<Target>& candidate : steps) {
            if (candidate.word == word) {
                step = &candidate;
                break;
            }
        }
        if (step == nullptr)
            return SCRIPT_ERR_BAD_ARG;
        if (i + step->argumentCount >= count)
            return SCRIPT_ERR_ARGS;
        // Leaves at once, so words after this one are neither run nor checked for errors.
        if (step->run == nullptr) {
            deleted = true; // "删除": the caller destroys the entity
            return SCRIPT_CONTINUE;
        }
        step->run(target, context, i + 1);
        i += 1 + step->argumentCount;
    }
    return SCRIPT_CONTINUE;
}

// Several words come in pairs, one setting a value and one changing it by an amount, such as 坐标
// and 位移 or 角度 and 旋转. Words must stay distinct, since RunSteps takes the first match.
constexpr Step<CEntity> kEntitySteps[] = {
    { "坐标", 2, [](CEntity& e, const CScriptContext& c, int at) { e.MoveTo(IntArg(c, at), IntArg(c, at + 1)); } },
    { "位移", 2, [](CEntity& e, const CScriptContext& c, int at) { e.MoveBy(IntArg(c, at), IntArg(c, at + 1)); } },
    { "显示", 0, [](CEntity& e, const CScriptContext&, int) { e.Show(); } },
    { "隐藏", 0, [](CEntity& e, const CScriptContext&, int) { e.Hide(); } },
    { "半透明", 1, [](CEntity& e, const CScriptContext& c, int at) { e.SetBrightness(DoubleArg(c, at)); } },
    { "图层", 1, [](CEntity& e, const CScriptContext& c, int at) { e.SetZ(IntArg(c, at)); } },
    { "图层升降", 1, [](CEntity& e, const CScriptContext& c, int at) { e.RaiseBy(IntArg(c, at)); } },
    { "角度", 1, [](CEntity& e, const CScriptContext& c, int at) { e.SetAngle(DoubleArg(c, at)); } },
    { "旋转", 1, [](CEntity& e, const CScriptContext& c, int at) { e.RotateBy(DoubleArg(c, at)); } },
    { "绕点旋转", 3,
        [](CEntity& e, const CScriptContext& c, int at) {
            e.RotateAround(IntArg(c, at), IntArg(c, at + 1), DoubleArg(c, at + 2));
        } },
    { "宽高", 2, [](CEntity& e, const CScriptContext& c, int at) { e.SetSize(IntArg(c, at), IntArg(c, at + 1)); } },
    { "放缩", 2, [](CEntity& e, const CScriptContext& c, int at) { e.SizeBy(IntArg(c, at), IntArg(c, at + 1)); } },
    { "删除", 0, nullptr },
};

// Pictures of plane steps are looked up through the engine, which the step
// functions cannot reach: the plane and the engine travel together.
struct PlaneTarget {
    CCanvasEntity& plane;
    BuiltinHost& engine;
};

constexpr Step<PlaneTarget> kPlaneSteps[] = {
    { "宽高", 2,
        [](PlaneTarget& t, const CScriptContext& c, int at) { t.plane.Resize(IntArg(c, at), IntArg(c, at + 1)); } },
    { "底色", 1, [](PlaneTarget& t, const CScriptContext& c, int at) { t.plane.SetBaseColor(ColourArg(c, at)); } },
    { "背景色", 1, [](PlaneTarget& t, const CScriptContext& c, int at) { t.plane.SetBackColor(ColourArg(c, at)); } },
    { "边界色", 1, [](PlaneTarget& t, const CScriptContext& c, int at) { t.plane.DrawBorder(ColourArg(c, at)); } },
    { "文字", 3,
        [](PlaneTarget& t, const CScriptContext& c, int at) {
            t.plane.DrawText(IntArg(c, at), IntArg(c, at + 1), TextArg(c, at + 2));
        } },
    { "贴图", 4,
        [](PlaneTarget& t, const CScriptContext& c, int at) {
            // The order here is x, y, picture name, frame, and all four are required. DrawOnPlane
            // takes the name first and lets the rest be left out.
            const PictureCell picture = t.engine.GetPictureByName(TextArg(c, at + 2), IntArg(c, at + 3));
            t.plane.DrawPicture(IntArg(c, at), IntArg(c, at + 1), picture, 0, 0, 0.0, 1.0, kNoColour);
        } },
};

struct LinkWord {
    std::string_view word;
    LONG flags;
};

// Equals 位置, 半透明, 显示 and 刷新 together: 0x18002 | 0x8 | 0x4 | 0x20 = 0x1802E. 放缩 and 删除 are not part
// of it, so a binding made without words lacks them.
constexpr LONG kStandardLink = 0x1802E;

// 全部 holds the bits of the six words before it, which join to 0x1806F, and 0x4000 besides. It
// lacks the 0x1000 of 记忆显示, so that word has to be given in addition.
constexpr LinkWord kLinkWords[] = {
    { "位置", 0x18002 },
    { "半透明", 0x8 },
    { "显示", 0x4 },
    { "放缩", 0x40 },
    { "刷新", 0x20 },
    { "删除", 0x1 },
    { "全部", 0x1C06F },
    { "标准", kStandardLink },
    { "记忆显示", 0x1000 },
};

std::string DecimalText(double value)
{
    // %f writes six decimals, so 0.5 becomes 0.500000. snprintf cuts a longer text at 63
    // characters and still ends it with a zero.
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace

// Lets RunSteps work through the words and calls Refresh once at the end, however many steps ran.
// A bad id is reported before any step, a bad word only after the steps to its left have taken
// effect.
int CBuiltinScriptSystem::OperateEntity(CScriptContext& context)
{
    if (context.GetArgCount() < 2)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    const LONG id = IntArg(context, 0);
    CEntity* entity = m_engine.Core().FindEntity(id);
    if (entity == nullptr)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    bool deleted = false;
    const int result = RunSteps(kEntitySteps, *entity, context, deleted);
    // Leaves before the Refresh below, because entity must not be used once DestroyEntity has run.
    if (deleted) {
        m_engine.Core().DestroyEntity(id);
        return SCRIPT_CONTINUE;
    }
    // What ran before an error stays done, and shows.
    entity->Refresh();
    return result == SCRIPT_CONTINUE ? SCRIPT_CONTINUE : ReportScriptError(&context, result);
}

// Answers through the argument list: the values are collected first, then pushed in place of the
// arguments. An error returns before ClearArgs, so no partial result is pushed.
int CBuiltinScriptSystem::ReadEntity(CScriptContext& context)
{
    const int count = context.GetArgCount();
    if (count < 2)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    const CEntity* entity = m_engine.Core().FindEntity(IntArg(context, 0));
    if (entity == nullptr)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    // Each value arrives as a string value, in the order of the keys, as
    // the split of their comma-joined text would give them.
    std::vector<CScriptValue> values;
    values.reserve(static_cast<std::size_t>(count));
    auto add = [&values](std::string value) { values.emplace_back(std::move(value)); };
    auto addNumber = [&add](LONG value) { add(std::to_string(value)); };
    for (int i = 1; i < count; ++i) {
        const std::string& key = TextArg(context, i);
        if (key == "坐标") {
            addNumber(entity->GetX());
            addNumber(entity->GetY());
        } else if (key == "左边") {
            addNumber(entity->GetLeft());
        } else if (key == "右边") {
            addNumber(entity->GetRight());
        } else if (key == "上边") {
            addNumber(entity->GetTop());
        } else if (key == "下边") {
            addNumber(entity->GetBottom());
        } else if (key == "宽度") {
            addNumber(entity->GetWidth());
        } else if (key == "高度") {
            addNumber(entity->GetHeight());
        } else if (key == "显示") {
            add(entity->IsVisible() ? "TRUE" : "FALSE");
        } else if (key == "半透明") {
            add(DecimalText(entity->GetBrightness()));
        } else if (key == "图层") {
            addNumber(entity->GetZ());
        } else if (key == "角度") {
            add(DecimalText(entity->GetDrawRecord().angle));
        } else if (key == "老爸") {
            addNumber(entity->GetParent() != nullptr ? entity->GetParent()->GetId() : 0);
        } else if (key == "类型") {
            addNumber(entity->GetKind());
        } else if (key == "儿子") {
            // This key takes the next argument as the child's index, and the ++i keeps the loop
            // from reading that index as a key. The arguments 5, 坐标, 儿子, 0 therefore give three
            // values: x, y and the id of child 0.
            if (++i >= count)
                return ReportScriptError(&context, SCRIPT_ERR_ARGS);
            // A negative index names no child.
            const CEntity* child = entity->GetChild(IntArg(context, i));
            if (child == nullptr)
                return ReportScriptError(&context, SCRIPT_ERR_FAILED);
            addNumber(child->GetId());
        } else {
            return ReportScriptError(&context, SCRIPT_ERR_BAD_ARG);
        }
    }
    // Has to wait until the loop is done, as the keys and the child indexes are read from these
    // same arguments.
    context.ClearArgs();
    for (const CScriptValue& value : values)
        context.PushResult(value);
    return SCRIPT_CONTINUE;
}

// Both ids are looked up before any word is read, and all words are read before AddChild is
// called. An unknown word thus changes nothing between the two entities.
int CBuiltinScriptSystem::BindEntity(CScriptContext& context)
{
    const int count = context.GetArgCount();
    if (count < 2)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    CObjectManager& core = m_engine.Core();
    CEntity* parent = core.FindEntity(IntArg(context, 0));
    CEntity* child = core.FindEntity(IntArg(context, 1));
    if (parent == nullptr || child == nullptr)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    // The standard bits apply only when no word is given. With words the value starts at 0, so 位置
    // and 显示 give 0x18002 | 0x4 = 0x18006 and nothing more.
    LONG flags = count == 2 ? kStandardLink : 0;
    for (int i = 2; i < count; ++i) {
        const std::string& word = TextArg(context, i);
        const LinkWord* found = nullptr;
        for (const LinkWord& candidate : kLinkWords) {
            if (candidate.word == word)
                found = &candidate;
        }
        if (found == nullptr)
            return ReportScriptError(&context, SCRIPT_ERR_BAD_ARG);
        flags |= found->flags;
    }
    // An entity bound under itself or its own child is refused: that would
    // loop for ever.
    if (core.AddChild(parent, child, flags) == 0)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    return SCRIPT_CONTINUE;
}

// Works on ids alone: unlike BindEntity it looks up no entity here, and it refuses only a parent
// id of 0. One call can name several children of the same parent.
int CBuiltinScriptSystem::UnbindEntity(CScriptContext& context)
{
    const int count = context.GetArgCount();
    if (count < 2)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    const LONG parentId = IntArg(context, 0);
    if (parentId == 0)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    for (int i = 1; i < count; ++i)
        m_engine.Core().RemoveChild(parentId, IntArg(context, i));
    return SCRIPT_CONTINUE;
}

int CBuiltinScriptSystem::DrawOnPlane(CScriptContext& context)
{
    const int count = context.GetArgCount();
    if (count < 2)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    // dynamic_cast gives null for a null pointer too, so an unknown id and an entity that is no
    // plane end in the same error.
    auto* plane = dynamic_cast<CCanvasEntity*>(m_engine.Core().FindEntity(IntArg(context, 0)));
    if (plane == nullptr)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    const LONG frame = count > 2 ? IntArg(context, 2) : 0;
    // Position and size count only as whole pairs. With plane, name, frame and x the count is 4,
    // so that x is ignored and the picture goes to 0, 0; in the same way a width without a height
    // is ignored.
    const LONG x = count >= 5 ? IntArg(context, 3) : 0;
    const LONG y = count >= 5 ? IntArg(context, 4) : 0;
    const LONG width = count >= 7 ? IntArg(context, 5) : 0;
    const LONG height = count >= 7 ? IntArg(context, 6) : 0;
    const PictureCell picture = m_engine.GetPictureByName(TextArg(context, 1), frame);
    plane->DrawPicture(x, y, picture, width, height, 0.0, 1.0, kNoColour);
    return SCRIPT_CONTINUE;
}

int CBuiltinScriptSystem::OperateImage(CScriptContext& context)
{
    const int count = context.GetArgCount();
    if (count < 2)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    auto* image = dynamic_cast<CImageEntity*>(m_engine.Core().FindEntity(IntArg(context, 0)));
    if (image == nullptr)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    const std::string& word = TextArg(context, 1);
    if (word == "切帧") {
        // 切帧 counts from the present frame, 跳帧 names the frame itself: at frame 4, 切帧 with -2 asks
        // for frame 2, as does 跳帧 with 2. Without a number they ask for the next frame and for
        // frame 1.
        image->SetFrame(image->GetFrame() + (count > 2 ? IntArg(context, 2) : 1));
    } else if (word == "跳帧") {
        image->SetFrame(count > 2 ? IntArg(context, 2) : 1);
    } else if (word == "载入") {
        if (count < 3)
            return ReportScriptError(&context, SCRIPT_ERR_ARGS);
        const PictureCell picture = m_engine.GetPictureByName(TextArg(context, 2), count > 3 ? IntArg(context, 3) : 0);
        image->SetData(picture.imageId, picture.sourceX, picture.sourceY, picture.width, picture.height, 0, kNoColour);
        image->Refresh();
    } else if (word == "背景色") {
        if (count < 3)
            return ReportScriptError(&context, SCRIPT_ERR_ARGS);
        image->SetBackColor(ColourArg(context, 2));
        image->Refresh();
    } else if (word == "播放") {
        int mode = 0;
        LONG argument = -1;
        // A mode counts only together with its number. A mode word alone, or one that is not
        // known, keeps mode 0 and argument -1, and ApplyFrameAnimation is still called.
        if (count >= 4) {
            const std::string& modeWord = TextArg(context, 2);
            const int chosen = modeWord == "轮数" ? 0 : modeWord == "帧数" ? 1 : modeWord == "时间" ? 2 : -1;
            if (chosen >= 0) {
                mode = chosen;
                argument = IntArg(context, 3);
            }
        }
        m_engine.ApplyFrameAnimation(*image, mode, argument);
    } else {
        // Not one of its words: the call goes on to the compiled scripts.
        return SCRIPT_NOT_HANDLED;
    }
    return SCRIPT_CONTINUE;
}

// Runs the same left-to-right sequence as OperateEntity, but on a plane and with the engine beside
// it for picture lookups. Its table has no step with a null run, so deleted stays false here.
int CBuiltinScriptSystem::OperatePlane(CScriptContext& context)
{
    if (context.GetArgCount() < 2)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    auto* plane = dynamic_cast<CCanvasEntity*>(m_engine.Core().FindEntity(IntArg(context, 0)));
    if (plane == nullptr)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    PlaneTarget target { *plane, m_engine };
    bool deleted = false;
    const int result = RunSteps(kPlaneSteps, target, context, deleted);
    return result == SCRIPT_CONTINUE ? SCRIPT_CONTINUE : ReportScriptError(&context, result);
}
