// The built-in functions run from scripts on a real object manager: rows of
// script sources with what they give back, the entities they leave, and
// the errors they report.
#include "BuiltinTestEngine.h"
#include "engine/core/EngineLog.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using script_testing::BuiltinTestEngine;
using testing_support::Gbk;

namespace {

// The built-ins with one host function of the tests: "结果" records its arguments.
class TestBuiltins : public CBuiltinScriptSystem {
public:
    explicit TestBuiltins(BuiltinHost& host)
        : CBuiltinScriptSystem(host)
    {
    }
    // Other names are answered with SCRIPT_NOT_HANDLED, so their calls are not claimed here. A
    // call of 结果 adds one string with its arguments joined by commas, such as "744,710".
    int HostFunction(CScriptContext* context) override
    {
        if (context->FunctionName().Text() != "结果")
            return SCRIPT_NOT_HANDLED;
        results.push_back(context->JoinArgs());
        return SCRIPT_CONTINUE;
    }
    std::vector<std::string> results;
};

// The texts ReportScriptError shows for codes 1, 10 and 20 end with these.
const char* ErrorEnding(int code)
{
    switch (code) {
    case SCRIPT_ERR_ARGS:
        return "参数不足!";
    case SCRIPT_ERR_FAILED:
        return ">失败!";
    case SCRIPT_ERR_BAD_ARG:
        return "失败,参数不合法!";
    default:
        return "";
    }
}

class ScriptBuiltinsTest : public ::testing::Test {
protected:
    ScriptBuiltinsTest()
    {
        system.EnableCreateFunctions();
        system.EnableEntityFunctions();
        system.EnableResourceFunctions();
    }

    // Loads a script of a new name around the body and runs it (a name
    // loaded before keeps its first script).
    int Run(const std::string& body)
    {
        const std::string name = "t" + std::to_string(++m_scripts);
        const std::string source = "脚本开始 " + name + "();\r\n" + body + "\r\n脚本结束;\r\n";
        // EXPECT and not ASSERT: a fatal gtest assertion can only stand in a function returning
        // void, and this one returns the script's result.
        EXPECT_EQ(system.LoadScripts(source), 1) << platform::GbkToUtf8(body);
        return system.RunScriptByName(name, "");
    }

    // Runs the body and expects it to fail with the code of ReportScriptError.
    void ExpectError(const std::string& body, int code)
    {
        engine.texts.clear();
        EXPECT_EQ(Run(body), SCRIPT_ERROR) << platform::GbkToUtf8(body);
        ASSERT_EQ(engine.texts.size(), 1u) << platform::GbkToUtf8(body);
        const std::string& text = engine.texts[0];
        const std::string ending = ErrorEnding(code);
        // The length is tested first because the subtraction is unsigned and would wrap round for
        // a report shorter than the ending. Only the end is compared, so the rows need not spell
        // out the rest of the report.
        EXPECT_TRUE(
            text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0)
            << platform::GbkToUtf8(body) << " reported " << platform::GbkToUtf8(text);
    }

    std::vector<testing_support::GbkString> Results() const
    {
        std::vector<testing_support::GbkString> got;
        for (const std::string& r : system.results)
            got.push_back(Gbk(r));
        return got;
    }

    // A plane of 10 x 10 already placed at (50, 60), for the rows that change it.
    LONG NewPlane()
    {
        CCanvasEntity* plane = engine.CreatePlane(4, 50, 60, 10, 10, 0, nullptr);
        // CreatePlane asks for an entity of 0 by 0 and gives the size to the canvas, so the
        // entity's own size, which the rows compare, is set here.
        plane->SetSize(10, 10);
        return plane->GetId();
    }

    // Registers a real sprite of opaque frames in the colour 0x204060 under the name.
    void AddPicture(const std::string& name, int width, int height, int frames = 1)
    {
        PpsSprite sprite;
        sprite.width = static_cast<WORD>(width);
        sprite.height = static_cast<WORD>(height);
        for (int f = 0; f < frames; ++f) {
            PpsFrame frame;
            // Bytes run blue, green, red, alpha. Read back as a little-endian DWORD they make
            // 0xFF204060, and masking off the top byte leaves 0x204060.
            for (int i = 0; i < width * height; ++i)
                frame.pixels.insert(frame.pixels.end(), { BYTE(0x60), BYTE(0x40), BYTE(0x20), BYTE(0xFF) });
            sprite.frames.push_back(std::move(frame));
        }
        testing_support::WriteFile(folder.File(name + ".pps"), WritePps(sprite));
        ASSERT_NE(GetResourceManager().RegisterResource(folder.File(name + ".pps"), name.c_str(), ".imge", true, 0), 0);
    }

    // Destruction runs from the bottom up: the system goes before the engine it was built on, and
    // the folder with the picture files goes last.
    testing_support::TempDir folder;
    BuiltinTestEngine engine;
    TestBuiltins system { engine };

private:
    int m_scripts = 0;
};

struct ResultRow {
    const char* body;
    std::vector<std::string> results;
};

TEST_F(ScriptBuiltinsTest, BaseWordsAnswerTheirValues)
{
    // Red is the low byte, green the next and blue the third. For 红黄绿(256, 257, 511) the low 8
    // bits are 0, 1 and 255, so the value is 1 * 256 + 255 * 65536 = 16711936. In the last row 传入
    // takes the two values the call before it gave back.
    const ResultRow rows[] = {
        { "c = RGB(255, 0, 0); 结果(c);", { "255" } },
        { "c = RGB(0, 0, 255); 结果(c);", { "16711680" } },
        { "c = 颜色(0, 255, 0); 结果(c);", { "65280" } },
        // each component keeps its low 8 bits
        { "c = 红黄绿(256, 257, 511); 结果(c);", { "16711936" } },
        { "c = RGB(-1, 0, 0); 结果(c);", { "255" } },
        { "获取当前屏幕大小(); 传入 w, h; 结果(w, h);", { "744,710" } },
    };
    for (const ResultRow& row : rows) {
        system.results.clear();
        EXPECT_EQ(Run(row.body), SCRIPT_END) << platform::GbkToUtf8(row.body);
        std::vector<testing_support::GbkString> want;
        for (const std::string& r : row.results)
            want.push_back(Gbk(r));
        EXPECT_EQ(Results(), want) << platform::GbkToUtf8(row.body);
    }
    EXPECT_TRUE(engine.texts.empty());
}

TEST_F(ScriptBuiltinsTest, TooFewArgumentsAreErrorOne)
{
    for (const char* body : { "RGB(1, 2);", "等待();", "WAIT();", "触发脚本();", "时间戳();", "播放音效();",
             "创建平面(100);", "创建图片();", "设置资源目录();", "动态加载();" })
        ExpectError(body, SCRIPT_ERR_ARGS);
}

TEST_F(ScriptBuiltinsTest, TheTimeStampGoesToTheEngineLog)
{
    std::vector<std::string> log;
    // The sink holds a reference to the local log, so it is taken off again before the first
    // ASSERT, which could leave the test while the sink still pointed at a dead vector.
    SetGameLogSink([&log](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(Run("时间戳(\"开始\");"), SCRIPT_END);
    SetGameLogSink(nullptr);
    ASSERT_EQ(log.size(), 1u);
    // The time is read after the run, so the match relies on the engine time not being updated
    // between the script's line and this one.
    EXPECT_NE(log[0].find(" " + std::to_string(GetLastEngineTime()) + ":开始"), std::string::npos) << Gbk(log[0]);
}

// Checks the defaults against explicit values. With only a size the plane gets colour 0xFF00FF and
// layer 4; the second call passes RGB(0, 0, 255), which is 0xFF0000 as blue is the third byte, and
// layer 2.
TEST_F(ScriptBuiltinsTest, CreatePlaneMakesAPlaneFarOffScreen)
{
    EXPECT_EQ(Run("p = 创建平面(100, 50); 结果(p); q = 创建平面(20, 30, RGB(0, 0, 255), 2); 结果(q);"), SCRIPT_END);
    ASSERT_EQ(system.results.size(), 2u);
    auto* plane = dynamic_cast<CCanvasEntity*>(engine.core.FindEntity(std::stoi(system.results[0])));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->State()->width, 100);
    EXPECT_EQ(plane->State()->height, 50);
    EXPECT_EQ(plane->State()->fillColour, 0xFF00FFu);
    EXPECT_EQ(plane->GetX(), -100000);
    EXPECT_EQ(plane->GetY(), -100000);
    auto* second = dynamic_cast<CCanvasEntity*>(engine.core.FindEntity(std::stoi(system.results[1])));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->State()->fillColour, 0xFF0000u);
    EXPECT_EQ(engine.planeLayers, (std::vector<LONG> { 4, 2 }));

    // Sizes the canvas cannot hold fail with error 10, and leave no entity.
    const LONG entities = engine.core.EntityCount();
    ExpectError("p = 创建平面(0, 50);", SCRIPT_ERR_FAILED);
    ExpectError("p = 创建平面(100000, 100000);", SCRIPT_ERR_FAILED);
    // The engine makes the entity before the canvas, so an equal count shows that the refused
    // planes were destroyed again.
    EXPECT_EQ(engine.core.EntityCount(), entities);
}

TEST_F(ScriptBuiltinsTest, CreateImageShowsTheNamedPicture)
{
    AddPicture("builtin_tile", 6, 4, 3);
    EXPECT_EQ(Run("i = 创建图片(\"builtin_tile\", 2); 结果(i);"), SCRIPT_END);
    ASSERT_EQ(system.results.size(), 1u);
    auto* image = dynamic_cast<CImageEntity*>(engine.core.FindEntity(std::stoi(system.results[0])));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->State()->sourceY, 8) << "frame 2 of frames 4 high";
    EXPECT_EQ(image->GetX(), -100000);
    ExpectError("i = 创建图片(\"no such picture\");", SCRIPT_ERR_FAILED);
}

struct EntityRow {
    const char* body; // p is a plane at (50, 60), 10 x 10
    int error; // 0: the script ends
    LONG x, y, width, height;
    bool visible;
    // False only for the row with no sub-command, where the dirty flag is left unchecked. A call
    // that fails part way is still expected to refresh the entity for the words that ran.
    bool refreshed = true;
};

TEST_F(ScriptBuiltinsTest, OperateEntityRunsItsSubCommandsInOrder)
{
    // New planes are hidden, so only rows with 显示 end visible. 位移 and 放缩 add to what is there: 5,
    // -5 moves (50, 60) to (55, 55), and 2, 4 turns 10 x 10 into 12 x 14. The last two rows show
    // that earlier words keep their effect when a later one fails.
    const EntityRow rows[] = {
        { "操作实体(p, \"坐标\", 100, 200);", 0, 100, 200, 10, 10, false },
        { "操作实体(p, \"位移\", 5, -5, \"显示\");", 0, 55, 55, 10, 10, true },
        { "操作实体(p, \"显示\", \"隐藏\", \"宽高\", 30, 40);", 0, 50, 60, 30, 40, false },
        { "操作实体(p, \"放缩\", 2, 4);", 0, 50, 60, 12, 14, false },
        { "操作实体(p);", SCRIPT_ERR_ARGS, 50, 60, 10, 10, false, false },
        // a missing argument fails, what ran before stays done
        { "操作实体(p, \"显示\", \"坐标\", 7);", SCRIPT_ERR_ARGS, 50, 60, 10, 10, true },
        { "操作实体(p, \"坐标\", 1, 2, \"跳舞\");", SCRIPT_ERR_BAD_ARG, 1, 2, 10, 10, false },
    };
    for (const EntityRow& row : rows) {
        const LONG id = NewPlane();
        const std::string body = "p = " + std::to_string(id) + "; " + row.body;
        if (row.error == 0)
            EXPECT_EQ(Run(body), SCRIPT_END) << platform::GbkToUtf8(body);
        else
            ExpectError(body, row.error);
        const CEntity* entity = engine.core.FindEntity(id);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->GetX(), row.x) << platform::GbkToUtf8(body);
        EXPECT_EQ(entity->GetY(), row.y) << platform::GbkToUtf8(body);
        EXPECT_EQ(entity->GetWidth(), row.width) << platform::GbkToUtf8(body);
        EXPECT_EQ(entity->GetHeight(), row.height) << platform::GbkToUtf8(body);
        EXPECT_EQ(entity->IsVisible(), row.visible) << platform::GbkToUtf8(body);
        if (row.refreshed) {
            EXPECT_FALSE(entity->IsDirty()) << "refreshed: " << platform::GbkToUtf8(body);
        }
    }

    const LONG id = NewPlane();
    const std::string prefix = "p = " + std::to_string(id) + "; ";
    // 图层 and 角度 set a value and the word after each adds to it: layer 7 raised by 2 gives 9, and
    // angle 30.5 turned by 10 gives 40.5. In the other order the set value would overwrite the
    // step.
    EXPECT_EQ(Run(prefix + "操作实体(p, \"半透明\", 0.5, \"图层\", 7, \"图层升降\", 2, \"角度\", 30.5, \"旋转\", 10);"),
        SCRIPT_END);
    const CEntity* entity = engine.core.FindEntity(id);
    EXPECT_DOUBLE_EQ(entity->GetBrightness(), 0.5);
    EXPECT_EQ(entity->GetZ(), 9);
    EXPECT_DOUBLE_EQ(entity->GetAngle(), 40.5);
    // "删除" ends the call at once; later words are never looked at.
    EXPECT_EQ(Run(prefix + "操作实体(p, \"删除\", \"跳舞\");"), SCRIPT_END);
    EXPECT_EQ(engine.core.FindEntity(id), nullptr);
    ExpectError(prefix + "操作实体(p, \"显示\");", SCRIPT_ERR_FAILED);
    EXPECT_TRUE(system.results.empty());
}

TEST_F(ScriptBuiltinsTest, ReadEntityGivesOneValuePerKeyInOrder)
{
    const LONG id = NewPlane();
    const LONG child = NewPlane();
    CEntity* entity = engine.core.FindEntity(id);
    entity->SetBrightness(0.25);
    entity->SetZ(3);
    // Bound through the manager and not by a script, with the flags 绑定实体 uses when no words are
    // given. The plane then has one child, index 0, and no parent.
    engine.core.AddChild(entity, engine.core.FindEntity(child), 0x1802E);
    const std::string prefix = "p = " + std::to_string(id) + "; ";
    // The position is the centre: x 50 with width 10 gives the edges 45 and 55, and y 60 gives 55
    // and 65. 坐标 gives two values, the other keys one each; 儿子 also takes an index from the call.
    // A plane without a parent answers 0 for 老爸.
    const ResultRow rows[] = {
        { "读取实体(p, \"坐标\", \"宽度\"); 传入 x, y, w; 结果(x, y, w);", { "50,60,10" } },
        { "读取实体(p, \"左边\", \"右边\", \"上边\", \"下边\", \"高度\"); 传入 a, b, c, d, e; 结果(a, b, c, d, e);",
            { "45,55,55,65,10" } },
        { "读取实体(p, \"显示\", \"半透明\", \"图层\", \"角度\", \"类型\"); 传入 a, b, c, d, e; 结果(a, b, c, d, e);",
            { "FALSE,0.250000,3,0.000000,4096" } },
        { "读取实体(p, \"儿子\", 0, \"老爸\"); 传入 c, f; 结果(c, f);", { std::to_string(child) + ",0" } },
    };
    for (const ResultRow& row : rows) {
        system.results.clear();
        EXPECT_EQ(Run(prefix + row.body), SCRIPT_END) << platform::GbkToUtf8(row.body);
        std::vector<testing_support::GbkString> want;
        for (const std::string& r : row.results)
            want.push_back(Gbk(r));
        EXPECT_EQ(Results(), want) << platform::GbkToUtf8(row.body);
    }
    system.results.clear();
    EXPECT_EQ(Run("c = " + std::to_string(child) + "; 读取实体(c, \"老爸\"); 传入 f; 结果(f);"), SCRIPT_END);
    EXPECT_EQ(system.results, (std::vector<std::string> { std::to_string(id) }));

    ExpectError(prefix + "读取实体(p);", SCRIPT_ERR_ARGS);
    ExpectError(prefix + "读取实体(p, \"儿子\");", SCRIPT_ERR_ARGS);
    // With one child, index 0 is the only valid one, so 1 and -1 lie just outside on either side.
    // A bad index is a failure, while leaving it out counts as too few arguments.
    ExpectError(prefix + "读取实体(p, \"儿子\", 1);", SCRIPT_ERR_FAILED);
    ExpectError(prefix + "读取实体(p, \"儿子\", -1);", SCRIPT_ERR_FAILED);
    ExpectError(prefix + "读取实体(p, \"坐标\", \"颜色\");", SCRIPT_ERR_BAD_ARG);
    ExpectError("读取实体(999999, \"坐标\");", SCRIPT_ERR_FAILED);
}

TEST_F(ScriptBuiltinsTest, BindEntityLinksWithTheFlagsOfItsWords)
{
    struct Row {
        const char* words;
        LONG flags;
    };
    // No words at all means the same as 标准. 全部 is not simply the other words together: the three
    // rows naming single words would combine to 0x1906F, while it gives 0x1C06F.
    const Row rows[] = {
        { "", 0x1802E },
        { ", \"位置\"", 0x18002 },
        { ", \"半透明\", \"显示\", \"放缩\"", 0x4C },
        { ", \"刷新\", \"删除\", \"记忆显示\"", 0x1021 },
        { ", \"全部\"", 0x1C06F },
        { ", \"标准\"", 0x1802E },
    };
    for (const Row& row : rows) {
        const LONG parent = NewPlane();
        const LONG child = NewPlane();
        const std::string body = "绑定实体(" + std::to_string(parent) + ", " + std::to_string(child) + row.words + ");";
        EXPECT_EQ(Run(body), SCRIPT_END) << platform::GbkToUtf8(body);
        const CEntity* entity = engine.core.FindEntity(parent);
        ASSERT_EQ(entity->GetChildCount(), 1) << platform::GbkToUtf8(body);
        EXPECT_EQ(entity->GetChildLinks()[0].flags, row.flags) << platform::GbkToUtf8(body);
    }

    const LONG parent = NewPlane();
    const LONG child = NewPlane();
    const std::string ids = std::to_string(parent) + ", " + std::to_string(child);
    // A valid word stands before the bad one. The count of 0 then shows that the words are checked
    // before anything is linked.
    ExpectError("绑定实体(" + ids + ", \"位置\", \"跳舞\");", SCRIPT_ERR_BAD_ARG);
    EXPECT_EQ(engine.core.FindEntity(parent)->GetChildCount(), 0) << "nothing attached";
    ExpectError("绑定实体(" + std::to_string(parent) + ");", SCRIPT_ERR_ARGS);
    ExpectError("绑定实体(" + std::to_string(parent) + ", 999999);", SCRIPT_ERR_FAILED);
    // A parent bound under its own child would loop for ever.
    EXPECT_EQ(Run("绑定实体(" + ids + ");"), SCRIPT_END);
    ExpectError("绑定实体(" + std::to_string(child) + ", " + std::to_string(parent) + ");", SCRIPT_ERR_FAILED);

    // The unknown id 999999 in the list is passed over: the call still ends normally and the real
    // child is freed, with the link gone on both sides.
    EXPECT_EQ(Run("解除绑定(" + ids + ", 999999);"), SCRIPT_END);
    EXPECT_EQ(engine.core.FindEntity(parent)->GetChildCount(), 0);
    EXPECT_EQ(engine.core.FindEntity(child)->GetParent(), nullptr);
    ExpectError("解除绑定(0, " + std::to_string(child) + ");", SCRIPT_ERR_FAILED);
    ExpectError("解除绑定(" + std::to_string(parent) + ");", SCRIPT_ERR_ARGS);
}

TEST_F(ScriptBuiltinsTest, PicturesGoOnPlanesAndImagesOnlyByKind)
{
    AddPicture("builtin_face", 4, 4, 2);
    const LONG plane = NewPlane();
    EXPECT_EQ(Run("i = 创建图片(\"builtin_face\"); 结果(i);"), SCRIPT_END);
    const std::string image = system.results.at(0);
    const std::string p = std::to_string(plane);

    // "贴图" draws the picture's pixels onto the plane at (x, y).
    EXPECT_EQ(Run("贴图(" + p + ", \"builtin_face\", 1, 3, 2);"), SCRIPT_END);
    const CanvasState* state = static_cast<CCanvasEntity*>(engine.core.FindEntity(plane))->State();
    const DWORD* pixels = reinterpret_cast<const DWORD*>(state->image.pixels.data());
    // The plane is 10 wide, so (3, 2) is pixel 2 * 10 + 3 = 23, the top left corner of the
    // picture. The mask drops the alpha byte.
    EXPECT_EQ(pixels[2 * 10 + 3] & 0xFFFFFF, 0x204060u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u) << "outside the picture";

    // Each word group accepts one kind of entity: 操作图片 refuses the plane, and 贴图 and 操作平面 refuse
    // the image, each with error 10.
    ExpectError("操作图片(" + p + ", \"切帧\");", SCRIPT_ERR_FAILED);
    ExpectError("贴图(" + image + ", \"builtin_face\");", SCRIPT_ERR_FAILED);
    ExpectError("操作平面(" + image + ", \"底色\", 0);", SCRIPT_ERR_FAILED);

    auto* entity = static_cast<CImageEntity*>(engine.core.FindEntity(std::stoi(image)));
    // Without a number 切帧 moves on one frame, from 0 to 1. With 3 it steps on from there and wraps
    // over the two frames.
    EXPECT_EQ(Run("操作图片(" + image + ", \"切帧\");"), SCRIPT_END);
    EXPECT_EQ(entity->GetFrame(), 1);
    EXPECT_EQ(Run("操作图片(" + image + ", \"切帧\", 3);"), SCRIPT_END);
    EXPECT_EQ(entity->GetFrame(), 0) << "(1 + 3) mod 2";
    EXPECT_EQ(Run("操作图片(" + image + ", \"跳帧\");"), SCRIPT_END);
    EXPECT_EQ(entity->GetFrame(), 1);
    EXPECT_EQ(Run("操作图片(" + image + ", \"背景色\", 255);"), SCRIPT_END);
    EXPECT_EQ(entity->GetBackColor(), 255u);
    ExpectError("操作图片(" + image + ", \"背景色\");", SCRIPT_ERR_ARGS);
    ExpectError("操作图片(" + image + ", \"载入\");", SCRIPT_ERR_ARGS);
    AddPicture("builtin_wide", 8, 2);
    EXPECT_EQ(Run("操作图片(" + image + ", \"载入\", \"builtin_wide\");"), SCRIPT_END);
    EXPECT_EQ(entity->State()->width, 8);
    // A sub-command of no group falls through to the compiled scripts.
    engine.texts.clear();
    EXPECT_EQ(Run("操作图片(" + image + ", \"跳舞\");"), SCRIPT_ERROR);
    ASSERT_EQ(engine.texts.size(), 1u);
    EXPECT_NE(engine.texts[0].find("不支持的函数"), std::string::npos);
}

TEST_F(ScriptBuiltinsTest, PlayPicksTheModeFromItsWord)
{
    AddPicture("builtin_anim", 2, 2, 4);
    EXPECT_EQ(Run("i = 创建图片(\"builtin_anim\"); 结果(i);"), SCRIPT_END);
    const std::string image = system.results.at(0);
    const LONG id = std::stoi(image);
    struct Row {
        const char* arguments;
        int mode;
        LONG argument;
    };
    // Mode 0 with -1 is what 播放 falls back to, with no word, with an unknown word, or with a known
    // word that lacks its number. 轮数 shares mode 0 and differs only in the argument.
    const Row rows[] = {
        { "", 0, -1 },
        { ", \"时间\", 500", 2, 500 },
        { ", \"帧数\", 7", 1, 7 },
        { ", \"轮数\", 3", 0, 3 },
        { ", \"跳舞\", 3", 0, -1 },
        { ", \"时间\"", 0, -1 },
    };
    for (const Row& row : rows) {
        engine.animations.clear();
        EXPECT_EQ(Run("操作图片(" + image + ", \"播放\"" + row.arguments + ");"), SCRIPT_END) << row.arguments;
        ASSERT_EQ(engine.animations.size(), 1u);
        EXPECT_EQ(engine.animations[0].entity, id);
        EXPECT_EQ(engine.animations[0].mode, row.mode) << row.arguments;
        EXPECT_EQ(engine.animations[0].argument, row.argument) << row.arguments;
    }
}

TEST_F(ScriptBuiltinsTest, OperatePlaneDrawsFromLeftToRight)
{
    const LONG id = NewPlane();
    const std::string p = std::to_string(id);
    const CCanvasEntity* plane = static_cast<CCanvasEntity*>(engine.core.FindEntity(id));
    // Asks for the state on each call, because 宽高 changes the width and the pixels in between. At
    // 20 by 5, pixel (3, 3) is index 3 * 20 + 3 = 63.
    auto pixel = [plane](int x, int y) {
        return reinterpret_cast<const DWORD*>(plane->State()->image.pixels.data())[y * plane->State()->width + x];
    };
    EXPECT_EQ(
        Run("操作平面(" + p + ", \"底色\", RGB(255, 0, 0), \"边界色\", RGB(0, 255, 0), \"背景色\", 7);"), SCRIPT_END);
    // A script colour has red in the low byte and a pixel has it in the third, so RGB(255, 0, 0),
    // which is 255, is read back as 0xFF0000. 边界色 draws over the edge of the fill, so the corner
    // is green.
    EXPECT_EQ(pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(plane->State()->backColour, 7u);
    EXPECT_EQ(Run("操作平面(" + p + ", \"宽高\", 20, 5);"), SCRIPT_END);
    EXPECT_EQ(plane->State()->width, 20);
    EXPECT_EQ(plane->State()->height, 5);
    ExpectError("操作平面(" + p + ", \"底色\", 0, \"文字\", 1, 2);", SCRIPT_ERR_ARGS);
    EXPECT_EQ(pixel(3, 3) & 0xFFFFFF, 0u) << "the fill before the error stays";
    ExpectError("操作平面(" + p + ", \"跳舞\");", SCRIPT_ERR_BAD_ARG);
    ExpectError("操作平面(" + p + ");", SCRIPT_ERR_ARGS);
    // "宽高" keeps to the canvas's limit.
    EXPECT_EQ(Run("操作平面(" + p + ", \"宽高\", 100000, 100000);"), SCRIPT_END);
    // The oversized request leaves the size alone and the script still ends normally, where 创建平面
    // fails with error 10 for the same size.
    EXPECT_EQ(plane->State()->width, 20);
}

TEST_F(ScriptBuiltinsTest, WaitSuspendsUntilTheResumeIsDelivered)
{
    // 等待(0) suspends the script as well: Run returns after the first result, with one event posted
    // and no delay.
    EXPECT_EQ(Run("结果(1); 等待(0); 结果(2); WAIT(-5); 结果(3);"), SCRIPT_WAITING);
    EXPECT_EQ(system.results, (std::vector<std::string> { "1" }));
    ASSERT_EQ(engine.waits.size(), 1u);
    EXPECT_EQ(engine.waits[0].type, EV_SCRIPT_RESUME);
    EXPECT_EQ(engine.waits[0].delayMs, 0u);
    const script_testing::Wait first = engine.waits[0];
    engine.waits.clear();
    system.OnEvent(first.type, first.serial);
    EXPECT_EQ(system.results, (std::vector<std::string> { "1", "2" }));
    ASSERT_EQ(engine.waits.size(), 1u);
    EXPECT_EQ(engine.waits[0].delayMs, 0u) << "a negative wait is no wait";
    engine.Deliver(system);
    EXPECT_EQ(system.results, (std::vector<std::string> { "1", "2", "3" }));
    EXPECT_EQ(system.GetRunningCount(), 0);
    // A second resume for the ended context finds nothing to run.
    system.OnEvent(first.type, first.serial);
    EXPECT_EQ(system.results.size(), 3u);
}

TEST_F(ScriptBuiltinsTest, TriggerScriptRunsWithoutWaitingForIt)
{
    // waiter runs inside the trigger call up to its own wait, so its arguments are recorded before
    // "on". The caller does not stay suspended with it and reaches its end.
    const std::string scripts
        = "脚本开始 waiter(a, b);\r\n结果(a, b);\r\n等待(100);\r\n结果(\"waited\");\r\n脚本结束;\r\n"
          "脚本开始 t();\r\n触发脚本(\"waiter\", 1, 2);\r\n结果(\"on\");\r\n"
          "RUNSCRIPT(\"nothing\");\r\n结果(\"still\");\r\n脚本结束;\r\n";
    ASSERT_EQ(system.LoadScripts(scripts), 2);
    EXPECT_EQ(system.RunScriptByName("t", ""), SCRIPT_END);
    EXPECT_EQ(system.results, (std::vector<std::string> { "1,2", "on", "still" }));
    ASSERT_EQ(engine.texts.size(), 1u) << "the missing script is reported";
    EXPECT_NE(engine.texts[0].find("nothing"), std::string::npos);
    // The context still counted is waiter, suspended in its wait. Deliver ignores the 100 ms and
    // resumes it at once.
    EXPECT_EQ(system.GetRunningCount(), 1);
    engine.Deliver(system);
    EXPECT_EQ(system.results.back(), "waited");
    EXPECT_EQ(system.GetRunningCount(), 0);
}

TEST_F(ScriptBuiltinsTest, AScriptTriggeringItselfEndsAtTheDepthLimit)
{
    system.SetCallDepthLimit(16);
    const std::string scripts = "脚本开始 again(n);\r\n结果(n);\r\n触发脚本(\"again\", n + 1);\r\n脚本结束;\r\n";
    ASSERT_EQ(system.LoadScripts(scripts), 1);
    // n runs from 1 to 16, each script starting the next from inside itself. The next trigger is
    // refused with one report that names the limit, and the outermost script still ends normally.
    EXPECT_EQ(system.RunScriptByName("again", "1"), SCRIPT_END);
    EXPECT_EQ(system.results.size(), 16u);
    ASSERT_EQ(engine.texts.size(), 1u);
    EXPECT_NE(engine.texts[0].find("16"), std::string::npos);
    EXPECT_EQ(system.GetRunningCount(), 1) << "only the one that failed is kept, as failed contexts are";
}

TEST_F(ScriptBuiltinsTest, ResourceWordsPassTheirNames)
{
    EXPECT_EQ(Run("设置资源目录(\"skins\"); 动态加载(\"a.png\", \"b.bmp\");"), SCRIPT_END);
    EXPECT_EQ(engine.resourceDirs, (std::vector<std::string> { "skins" }));
    EXPECT_EQ(engine.loadedImages, (std::vector<std::string> { "a.png", "b.bmp" }));
}

TEST_F(ScriptBuiltinsTest, GroupsAnswerOnlyWithTheirFeatureBit)
{
    // The fixture's own system has its three groups switched on, so this test needs a second one
    // with none.
    BuiltinTestEngine bare;
    TestBuiltins plain(bare);
    ASSERT_EQ(plain.LoadScripts("脚本开始 t();\r\np = 创建平面(10, 10);\r\n脚本结束;\r\n"), 1);
    EXPECT_EQ(plain.RunScriptByName("t", ""), SCRIPT_ERROR);
    ASSERT_EQ(bare.texts.size(), 1u);
    EXPECT_NE(bare.texts[0].find("不支持的函数"), std::string::npos);
    // The same loaded script runs now without loading it again, which shows that the groups are
    // looked at when the word is called, not when the script is loaded.
    plain.EnableCreateFunctions();
    EXPECT_EQ(plain.RunScriptByName("t", ""), SCRIPT_END);
    EXPECT_EQ(plain.GetFeatureBits(), SCRIPT_FUNCS_CREATE);
}

} // namespace
