// The main window: layout, menu and play mode, the start of a game and its
// pictures, and the status strip.
#include <array>
#include <string>

#include "game_fixture.h"
#include "rules_fixture.h"
#include "texts.h"

namespace {

constexpr TColor A = MakeColor(200, 10, 10);
constexpr TColor B = MakeColor(10, 200, 10);
constexpr TColor C = MakeColor(10, 10, 200);
constexpr TColor K = MakeColor(90, 60, 30);
constexpr TColor Z = MakeColor(1, 2, 3);

struct Layout {
    int width, height;
    int buttonLeft, stripTop, label1Left, label3Left;
};

class LayoutTest : public GameTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(LayoutTest, MenuAndStripFollowTheScreen)
{
    const Layout l = GetParam();
    Open(l.width, l.height);

    EXPECT_EQ(Form1->Image1->Left, 0);
    EXPECT_EQ(Form1->Image1->Top, 0);
    EXPECT_EQ(Form1->Image1->Width, l.width);
    EXPECT_EQ(Form1->Image1->Height, l.height);
    const std::array<TBitBtn*, 3> buttons{Form1->BitBtn1, Form1->BitBtn2, Form1->BitBtn3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->Left, l.buttonLeft);
        EXPECT_EQ(buttons[i]->Top, 100 + 200 * i);
        EXPECT_EQ(buttons[i]->Width, 199);
        EXPECT_EQ(buttons[i]->Height, 99);
    }
    // The plate of each face shows on black; the quit button's last row is row 598.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session->PixelAt(l.buttonLeft + 100, 100 + 200 * i + 20), MakeColor(153, 153, 153));
    EXPECT_EQ(session->PixelAt(l.buttonLeft + 100, 598), MakeColor(153, 153, 153));
    EXPECT_EQ(session->PixelAt(l.buttonLeft + 100, 599), clBlack);
    EXPECT_EQ(session->PixelAt(5, 5), clBlack);
    EXPECT_EQ(session->PixelAt(l.buttonLeft + 100, 250), clBlack);

    StartGame();
    EXPECT_EQ(Form1->Image2->Left, -2);
    EXPECT_EQ(Form1->Image2->Top, l.stripTop);
    EXPECT_EQ(Form1->Image2->Width, l.width + 4);
    EXPECT_EQ(Form1->Image2->Height, 100);
    ASSERT_NE(Form1->Image2->Picture(), nullptr);
    EXPECT_EQ(Form1->Image2->Picture()->Width(), l.width + 4);
    EXPECT_EQ(Form1->Image2->Picture()->Height(), 100);
    EXPECT_EQ(Form1->Label1->Left, l.label1Left);
    EXPECT_EQ(Form1->Label1->Top, 20);
    EXPECT_EQ(Form1->Label3->Left, l.label3Left);
    EXPECT_EQ(Form1->Label3->Top, 20);
    EXPECT_EQ(Form1->Label2->Left, 150);
    EXPECT_EQ(Form1->Label2->Top, l.stripTop + 15);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(Layout{1024, 768, 412, 669, 502, 924},
                                           Layout{1366, 768, 583, 669, 673, 1266},
                                           Layout{800, 600, 300, 501, 390, 700},
                                           // An odd width is halved with the remainder dropped.
                                           Layout{1365, 767, 582, 668, 672, 1265}));

// The two modes show one set of controls each: the menu its buttons under the
// hand pointer, a game its field, strip and labels under the crosshair, with
// the timer ticking every 100 ms.
enum class Mode { Menu, Play };

void ExpectMode(headless::Session& session, Mode mode)
{
    const bool play = mode == Mode::Play;
    SCOPED_TRACE(play ? "play mode" : "menu mode");
    EXPECT_EQ(Form1->Game.Playing, play);
    EXPECT_EQ(Form1->Timer1->Enabled, play);
    for (TControl* button : std::array<TControl*, 3>{Form1->BitBtn1, Form1->BitBtn2, Form1->BitBtn3})
        EXPECT_EQ(button->Visible, !play);
    for (TControl* game :
         std::array<TControl*, 5>{Form1->Image1, Form1->Image2, Form1->Label1, Form1->Label2, Form1->Label3})
        EXPECT_EQ(game->Visible, play);
    EXPECT_EQ(session.Cursor(), play ? crCrosshair : crHandPoint);
    if (play) {
        EXPECT_EQ(Form1->Timer1->Interval, 100);
        ASSERT_TRUE(session.CursorImage().has_value());
        EXPECT_EQ(*session.CursorImage(), LoadCursorFromResource("KURZOR1"));
    }
}

TEST_F(GameTest, OpensInMenuModeAndSwitchesToPlayAndBack)
{
    Open();
    ExpectMode(*session, Mode::Menu);
    EXPECT_TRUE(session->Messages().empty());

    StartGame();
    ExpectMode(*session, Mode::Play);
    EXPECT_EQ(Form1->Label2->Caption(), "Skóre: 0");
    EXPECT_EQ(Form1->Label1->Caption(), "0");
    EXPECT_EQ(Form1->Label3->Caption(), "0");

    // Ending a game takes place inside an event; a press on the bare field is the next one.
    Form1->ShowMenu();
    session->Click(5, 5);
    ExpectMode(*session, Mode::Menu);
}

TEST_F(GameTest, KeysInMenuModeChangeNothing)
{
    Open();
    StartGame();
    Form1->ShowMenu();
    session->Click(5, 5);
    // The buttons lost the focus when the game hid them, so the keys reach the window.
    ASSERT_EQ(Form1->ActiveControl, nullptr);
    const TBitmap before = session->ScreenShot();
    for (std::uint16_t key : std::initializer_list<std::uint16_t>{'R', 'Q', VK_ESCAPE, 'r', 'q'})
        session->Key(key);
    ExpectMode(*session, Mode::Menu);
    EXPECT_TRUE(SameFrame(before, session->ScreenShot()));
    EXPECT_TRUE(session->Messages().empty());
}

TEST_F(GameTest, SecondStartResetsWhateverTheFirstLeft)
{
    Open();
    StartGame();
    TGameState& game = Form1->Game;
    game.Score = -345;
    game.Ammo = 2;
    game.SecondsLeft = 17;
    game.TickPhase = 7;
    game.SpawnToggle = false;
    std::vector<char> destroyed;
    game.Shapes.push_back(std::make_unique<Tagged>('A', 0, 0, 1.0, &destroyed));
    game.Shapes.push_back(std::make_unique<Tagged>('B', 0, 0, 1.0, &destroyed));
    game.Hits.push_back(std::make_unique<TTrafil>(game.Field(), 100, 50, 25, 15));
    Form1->Label1->SetCaption("-45");
    Form1->Label3->SetCaption("17");

    // Leaving the game keeps the counters and the labels' texts; only lice and flashes go.
    Form1->ShowMenu();
    EXPECT_EQ(destroyed, (std::vector<char>{'A', 'B'}));
    EXPECT_TRUE(game.Shapes.empty());
    EXPECT_TRUE(game.Hits.empty());
    EXPECT_EQ(game.Score, -345);
    EXPECT_EQ(game.Ammo, 2);
    EXPECT_EQ(game.SecondsLeft, 17);
    EXPECT_EQ(Form1->Label1->Caption(), "-45");
    EXPECT_EQ(Form1->Label3->Caption(), "17");
    EXPECT_EQ(Form1->Label2->Caption(), "Skóre: 0");

    StartGame();
    ExpectMode(*session, Mode::Play);
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(game.Ammo, 6);
    EXPECT_EQ(game.SecondsLeft, 120);
    EXPECT_EQ(game.TickPhase, 0);
    EXPECT_TRUE(game.SpawnToggle);
    EXPECT_TRUE(game.Shapes.empty());
    EXPECT_TRUE(game.Hits.empty());
    // The top labels keep the last game's texts until the game changes them.
    EXPECT_EQ(Form1->Label1->Caption(), "-45");
    EXPECT_EQ(Form1->Label3->Caption(), "17");
    EXPECT_EQ(Form1->Label2->Caption(), "Skóre: 0");
}

// The mirrored copy is drawn through a reversed rectangle onto white: where the
// original has its key colour the copy stays white, and white is the copy's key.
struct MirrorCase {
    const char* name;
    std::vector<std::vector<TColor>> source;
    std::vector<std::vector<TColor>> copy;
    std::vector<std::vector<TColor>> originalOnZ;  // the original drawn transparently on Z
    std::vector<std::vector<TColor>> copyOnZ;      // the copy drawn transparently on Z
};

std::vector<std::vector<TColor>> DrawnOn(TGraphic& picture)
{
    TBitmap target(picture.Width(), picture.Height());
    target.Canvas()->Brush.Color = Z;
    target.Canvas()->FillRect(Rect(0, 0, target.Width(), target.Height()));
    target.Canvas()->Draw(0, 0, &picture);
    std::vector<std::vector<TColor>> rows(target.Height(), std::vector<TColor>(target.Width()));
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x) rows[y][x] = target.Pixel(x, y);
    return rows;
}

std::vector<std::vector<TColor>> PixelsOf(const TBitmap& picture)
{
    std::vector<std::vector<TColor>> rows(picture.Height(), std::vector<TColor>(picture.Width()));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) rows[y][x] = picture.Pixel(x, y);
    return rows;
}

TEST_F(GameTest, MirroredCopiesOfTheLice)
{
    constexpr TColor W = clWhite;
    const std::vector<MirrorCase> cases{
        {"coloured figure",
         {{A, B, K}, {K, C, K}},
         {{W, B, A}, {W, C, W}},
         {{A, B, Z}, {Z, C, Z}},
         {{Z, B, A}, {Z, C, Z}}},
        // A white pixel in the figure is drawn by the original and left out by the copy.
        {"white inside the figure",
         {{W, B, K}, {K, C, K}},
         {{W, B, W}, {W, C, W}},
         {{W, B, Z}, {Z, C, Z}},
         {{Z, B, Z}, {Z, C, Z}}},
    };
    Open();
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBmp(File("vos_ne.bmp"), c.source);
        WriteBmp(File("vos_ok.bmp"), c.source);
        Form1->ShowMenu();
        StartGame();
        TGameState& game = Form1->Game;
        ASSERT_NE(game.PicGoodMirrored, nullptr);
        EXPECT_EQ(game.GoodWidth, 3);
        EXPECT_EQ(game.GoodHeight, 2);
        EXPECT_EQ(game.BadWidth, 3);
        EXPECT_EQ(game.BadHeight, 2);
        EXPECT_EQ(PixelsOf(*game.PicGoodMirrored), c.copy);
        EXPECT_EQ(PixelsOf(*game.PicBadMirrored), c.copy);
        EXPECT_TRUE(game.PicGoodMirrored->Transparent);
        EXPECT_EQ(game.PicGoodMirrored->TransparentColor(), clWhite);
        EXPECT_EQ(DrawnOn(*game.PicGood), c.originalOnZ);
        EXPECT_EQ(DrawnOn(*game.PicGoodMirrored), c.copyOnZ);
        EXPECT_EQ(DrawnOn(*game.PicBadMirrored), c.copyOnZ);
    }
}

TEST_F(GameTest, PicturesGetTheirKeyColours)
{
    Open();
    StartGame();
    TGameState& game = Form1->Game;
    for (TGraphic* automatic :
         {static_cast<TGraphic*>(game.PicGood.get()), static_cast<TGraphic*>(game.PicBad.get()),
          static_cast<TGraphic*>(game.PicBoom.get())}) {
        EXPECT_TRUE(automatic->Transparent);
        EXPECT_EQ(automatic->TransparentMode, TTransparentMode::Auto);
    }
    EXPECT_TRUE(game.PicPanel->Transparent);
    EXPECT_EQ(game.PicPanel->TransparentColor(), clBlue);
    EXPECT_TRUE(game.PicBullet->Transparent);
    EXPECT_EQ(game.PicBullet->TransparentColor(), clWhite);
    EXPECT_FALSE(game.PicBackground->Transparent);
    // The background is read at the start but decoded only when first drawn.
    EXPECT_FALSE(game.PicBackground->Decoded());
}

TEST_F(GameTest, AMissingPictureEndsTheProgramAtTheStart)
{
    const std::array<const char*, 6> files{"vos_ne.bmp", "vos_ok.bmp", "bum.bmp",
                                           "hair.jpg",   "panel.bmp",  "naboj.bmp"};
    for (std::size_t missing = 0; missing < files.size(); ++missing) {
        SCOPED_TRACE(files[missing]);
        fs::remove(File(files[missing]));
        Open();

        // What the start had read when the message came up.
        std::array<bool, 6> loaded{};
        bool timerRan = true;
        session->Answer([&](const headless::Waiting& waiting) {
            ASSERT_TRUE(waiting.Message);
            const TGameState& game = Form1->Game;
            loaded = {game.PicGood != nullptr,       game.PicBad != nullptr,   game.PicBoom != nullptr,
                      game.PicBackground != nullptr, game.PicPanel != nullptr, game.PicBullet != nullptr};
            timerRan = Form1->Timer1->Enabled;
            // Play mode is already on under the box, and no tick comes while it waits.
            EXPECT_EQ(session->Cursor(), crCrosshair);
            EXPECT_FALSE(Form1->BitBtn1->Visible);
            session->Key(VK_RETURN);
        });
        StartGame();

        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(loaded[i], i < missing) << files[i];
        EXPECT_FALSE(timerRan);
        EXPECT_EQ(session->Messages(), std::vector<std::string>{texts::PicturesFailed});
        EXPECT_TRUE(Application->Terminated());
        EXPECT_FALSE(session->Shown(*Form1));
        // The program's start ends with this status and this line.
        EXPECT_EQ(Application->ExitCode, 1);
        EXPECT_EQ(Application->ExitReason, std::string("The game cannot read the picture \"") +
                                               files[missing] + "\": the file does not exist.");
        // Closing released every picture it had.
        const TGameState& game = Form1->Game;
        EXPECT_TRUE(!game.PicGood && !game.PicBad && !game.PicBoom && !game.PicBackground && !game.PicPanel &&
                    !game.PicBullet && !game.PicGoodMirrored && !game.PicBadMirrored);

        session.reset();
        fs::copy_file(fs::path(LICE_DATA_DIR) / files[missing], File(files[missing]));
    }
}

TEST_F(GameTest, AStartReadsThePicturesAnew)
{
    Open();
    StartGame();
    EXPECT_NE(Form1->Game.PicGood->Pixel(0, 0), A);
    Form1->ShowMenu();

    WriteBmp(File("vos_ne.bmp"), {{K, A}});
    StartGame();
    EXPECT_EQ(Form1->Game.PicGood->Width(), 2);
    EXPECT_EQ(Form1->Game.PicGood->Pixel(1, 0), A);
    EXPECT_EQ(Form1->Game.PicGoodMirrored->Pixel(0, 0), A) << "mirrored from the new picture";
}

// A red cartridge whose corner is white, on a panel of one grey that lets the
// field through (pure blue) from column `window` on.
class PanelTest : public GameTest {
protected:
    static constexpr TColor Grey = MakeColor(120, 120, 120);
    static constexpr TColor Red = MakeColor(220, 20, 20);

    void StartWithPanel(int window)
    {
        auto panel = Solid(1028, 100, Grey);
        for (int y = 0; y < 100; ++y)
            for (int x = window; x < 1028; ++x) panel[y][x] = clBlue;
        panel[99][0] = clBlue;
        WriteBmp(File("panel.bmp"), panel);
        auto bullet = Solid(8, 10, Red);
        bullet[0][0] = clWhite;
        WriteBmp(File("naboj.bmp"), bullet);
        Open();
        StartGame();
    }

    void SetUp() override
    {
        GameTest::SetUp();
        StartWithPanel(500);  // the cartridges stand where the field shows through
    }

    TColor Strip(int x, int y) { return Form1->Image2->Picture()->Pixel(x, y); }
    int CartridgeLeft(int a) { return Form1->Image2->Width - 200 - 50 * a; }
};

TEST_F(PanelTest, CartridgesStandRightToLeft)
{
    const int width = Form1->Image2->Width;
    for (int a = 0; a < 6; ++a) {
        const int left = width - 200 - 50 * a;
        EXPECT_EQ(Strip(left + 1, 15), Red) << a;
        EXPECT_EQ(Strip(left + 7, 24), Red) << a;
        EXPECT_EQ(Strip(left, 15), clWhite) << a;  // the cartridge's white corner is left out
        EXPECT_EQ(Strip(left + 8, 15), clWhite) << a;
    }
    EXPECT_EQ(Strip(width - 200 - 50 * 6 + 1, 15), clWhite);
    EXPECT_EQ(Strip(10, 10), Grey);
    // Under the panel's blue pixels the strip shows the field: white there is its key.
    EXPECT_EQ(Form1->Image2->Picture()->TransparentColor(), clWhite);
}

TEST_F(PanelTest, OneCartridgeForEveryShotLeft)
{
    session.reset();
    StartWithPanel(1028);  // opaque under the cartridges, so each drawing covers the last
    for (int ammo : {6, 3, 1, 0}) {
        Form1->Game.Ammo = ammo;
        Form1->DrawPanel();
        for (int a = 0; a < 6; ++a)
            EXPECT_EQ(Strip(CartridgeLeft(a) + 1, 15), a < ammo ? Red : Grey) << ammo << " " << a;
    }
}

TEST_F(PanelTest, TheStripIsNotClearedBetweenDrawings)
{
    const int width = Form1->Image2->Width;
    Form1->Game.Ammo = 0;
    Form1->Label2->Left = 700;
    Form1->Label2->Top = 3;
    Form1->DrawPanel();
    // The cartridges of the last drawing stay where the panel lets the field through.
    for (int a = 0; a < 6; ++a) EXPECT_EQ(Strip(width - 200 - 50 * a + 1, 15), Red) << a;
    EXPECT_EQ(Form1->Label2->Left, 150);
    EXPECT_EQ(Form1->Label2->Top, Form1->Image2->Top + 15);
}

}  // namespace
