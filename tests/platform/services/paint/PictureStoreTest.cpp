/*
 * Saves a painted canvas under a name and checks when it can be brought back. CanvasWorld bundles
 * an engine, a camera and a canvas with a split outline, so a test can end one run and start
 * another on the same data directory. Pictures go to files when there is a directory and stay in
 * memory when there is none. Refused names and unusable files must leave the canvas as it is and
 * log one line.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"
#include "platform/services/paint/PaintCanvas.h"
#include "platform/services/paint/PaintFixtures.h"
#include "platform/services/paint/PictureStore.h"
#include "platform/services/paint/Register.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace platform;
using namespace paintfx;
namespace fs = std::filesystem;

namespace {

// A canvas on a 3-pixel-wide line splitting it, in an engine with a data directory of its own
// (or none, when `dir` is empty).
struct CanvasWorld {
    explicit CanvasWorld(const std::string& dir)
        : engine([&] {
              EngineConfig c;
              c.dataDir = dir;
              return c;
          }()) {
        registerPaintComponents(Registry::global());
        SceneObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0.f, 0.f, -10.f});
        cam->addComponent<Camera>()->orthographicSize = 3.f;
        SceneObject* o = engine.createObject("DrawingPlaneCanvas");
        canvas = o->addComponent<PaintCanvas>();
        canvas->maskImage = maskOf({"....#....", "....#....", "....#...."}, "split");
        // Lets the canvas set itself up with the mask; the tests paint on it right after
        // construction.
        engine.step();
    }
    Engine engine;
    PaintCanvas* canvas = nullptr;
};

class PictureStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = (fs::temp_directory_path() / ("lh_pictures_" + std::to_string(::getpid()))).string();
        // Clears what an interrupted run with the same id may have left, since TearDown would not
        // have run then.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(PictureStoreTest, APictureComesBackOnlyOntoItsOutlineWithTheLinesKept) {
    for (bool onDisk : {true, false}) {
        Rows painted;
        {
            // The inner scope destroys this engine before the second one starts, so the later
            // restore can get the picture from disk alone.
            CanvasWorld w(onDisk ? dir : "");
            // Uses the canvas's default brush colour, which has to be pure red for the 'R'
            // expected further down.
            w.canvas->fillAt(0, 0);
            w.canvas->brushColor = Color(0.f, 0.f, 1.f, 1.f);
            w.canvas->fillAt(8, 0);
            painted = picture(w.canvas->buffer());
            ASSERT_TRUE(w.canvas->savePicture("colouring-split"));
            if (onDisk) {
                EXPECT_TRUE(fs::is_regular_file(dir + "/pictures/colouring-split.png"));
            }

            // Within a run without a data directory the picture is kept in memory.
            w.canvas->clear();
            EXPECT_TRUE(w.canvas->restorePicture("colouring-split"));
            EXPECT_EQ(picture(w.canvas->buffer()), painted);
            // A restored picture is a fresh start: neither the fills, the clear nor the restore
            // itself can be undone.
            EXPECT_EQ(w.canvas->buffer().undoCount(), 0);
        }
        // A picture held in memory is checked within its own run; the second engine below needs
        // the file.
        if (!onDisk) continue;
        CanvasWorld again(dir);
        // A new canvas starts blank and takes the saved picture only when asked.
        EXPECT_EQ(picture(again.canvas->buffer())[0], "....#....");
        ASSERT_TRUE(again.canvas->restorePicture("colouring-split"));
        EXPECT_EQ(picture(again.canvas->buffer()), painted);
        EXPECT_EQ(painted[0], "RRRR#BBBB");

        // Another outline of another size does not take it.
        again.canvas->setMaskImage(maskOf({"..#..", "..#.."}, "small"));
        // Empties the log so that the single line counted below is the refusal's.
        Log::clear();
        EXPECT_FALSE(again.canvas->restorePicture("colouring-split"));
        EXPECT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(picture(again.canvas->buffer())[0], "..#..");
    }
}

TEST_F(PictureStoreTest, ADamagedOrMissingPictureIsIgnoredAndABadNameRefused) {
    CanvasWorld w(dir);
    EXPECT_FALSE(w.canvas->restorePicture("colouring-none"));
    EXPECT_TRUE(Log::lines().empty()) << "nothing kept yet is no problem";

    fs::create_directories(dir + "/pictures");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // restorePicture reads it.
    std::ofstream(dir + "/pictures/colouring-split.png") << "not a picture";
    // Puts paint on the canvas, so that a failed restore which wiped it would show in the
    // comparison.
    w.canvas->fillAt(0, 0);
    Rows before = picture(w.canvas->buffer());
    EXPECT_FALSE(w.canvas->restorePicture("colouring-split"));
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].text.find("colouring-split"), std::string::npos) << Log::lines()[0].text;
    EXPECT_EQ(picture(w.canvas->buffer()), before);

    // Saving over the damaged file mends it.
    EXPECT_TRUE(w.canvas->savePicture("colouring-split"));
    EXPECT_TRUE(w.canvas->restorePicture("colouring-split"));

    // A path separator, an empty name and a dot are each refused, with one logged line per
    // attempt.
    for (const char* name : {"../escape", "a/b", "", "dot.name"}) {
        Log::clear();
        EXPECT_FALSE(w.canvas->savePicture(name)) << name;
        EXPECT_EQ(Log::lines().size(), 1u) << name;
    }
    EXPECT_FALSE(fs::exists(fs::path(dir).parent_path() / "escape.png"));
}

}  // namespace
