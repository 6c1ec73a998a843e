// The help screen: the rules drawn once, at the first showing, with the mouse
// pictures read at start-up beside them, and the screen opened over the menu as
// often as the player likes.
#include <functional>
#include <string>

#include "game_fixture.h"
#include "texts.h"

namespace {

constexpr TColor Red = MakeColor(220, 20, 20);
constexpr TColor Green = MakeColor(20, 160, 40);

// Where each of the eight lines of the rules starts.
struct TextAt {
    int x, y;
};
const TextAt RuleTexts[] = {{50, 50},   {50, 80},   {50, 110},  {50, 140},
                            {110, 240}, {360, 290}, {220, 315}, {270, 340}};

bool IsInk(TColor c)
{
    return RedOf(c) < 100 && GreenOf(c) < 100 && BlueOf(c) < 100;
}

// Whether any pixel of the rectangle is dark enough to be text.
bool HasInk(const TBitmap& picture, int left, int top, int width, int height)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (IsInk(picture.Pixel(x, y))) return true;
    return false;
}

bool AllOf(const TBitmap& picture, int left, int top, int width, int height, TColor color)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (picture.Pixel(x, y) != color) return false;
    return true;
}

class HelpTest : public GameTest {
protected:
    // The rules as the help screen shows them: opened once to draw them.
    const TBitmap& Rules()
    {
        if (!Form2->Image1->Picture()) OpenHelp([&] { session->Key(VK_RETURN); });
        return *Form2->Image1->Picture();
    }

    // Opens the help screen from the menu, looks at it, and closes it the given way.
    TBitmap OpenHelp(const std::function<void()>& close)
    {
        TBitmap seen;
        bool asked = false;
        session->Answer([&](const headless::Waiting& waiting) {
            ASSERT_EQ(waiting.Form, Form2);
            ASSERT_FALSE(asked) << "the help screen did not close";
            asked = true;
            EXPECT_EQ(session->Cursor(), crHandPoint);
            seen = session->ScreenShot();
            close();
        });
        session->ClickOn(*Form1->BitBtn2);
        session->AnswerMessages();
        EXPECT_TRUE(asked);
        EXPECT_FALSE(session->Shown(*Form2));
        return seen;
    }
};

TEST_F(HelpTest, RulesAndPicturesStandAtTheirPoints)
{
    WriteBmp(File("lavy.bmp"), Solid(150, 40, Red));  // wide enough to reach under the shooting line
    WriteBmp(File("pravy.bmp"), Solid(60, 50, Green));
    Open();
    EXPECT_TRUE(session->Messages().empty());
    const TBitmap& rules = Rules();
    EXPECT_EQ(rules.Width(), 792);
    EXPECT_EQ(rules.Height(), 466);

    EXPECT_EQ(rules.Pixel(10, 240), Red);
    EXPECT_EQ(rules.Pixel(159, 279), Red);
    EXPECT_EQ(rules.Pixel(9, 240), clWhite);
    EXPECT_EQ(rules.Pixel(10, 239), clWhite);
    EXPECT_EQ(rules.Pixel(160, 279), clWhite);
    EXPECT_EQ(rules.Pixel(650, 220), Green);
    EXPECT_EQ(rules.Pixel(709, 269), Green);
    EXPECT_EQ(rules.Pixel(710, 269), clWhite);
    EXPECT_EQ(rules.Pixel(709, 270), clWhite);

    // The shooting line is drawn after its picture, on its own white ground.
    EXPECT_FALSE(AllOf(rules, 110, 240, 50, 12, Red));
    for (int y = 240; y < 252; ++y)
        for (int x = 110; x < 160; ++x) ASSERT_NE(rules.Pixel(x, y), Red) << x << "," << y;
    for (const TextAt& t : RuleTexts) EXPECT_TRUE(HasInk(rules, t.x, t.y, 40, 22)) << t.x << "," << t.y;
}

// Nothing of the rules is drawn until the player opens the help screen, and
// then with the pictures read at start-up, whatever the files hold by then.
TEST_F(HelpTest, RulesAreDrawnAtTheFirstShowingWithThePicturesReadAtStart)
{
    WriteBmp(File("lavy.bmp"), Solid(150, 40, Red));
    WriteBmp(File("pravy.bmp"), Solid(60, 50, Green));
    Open();
    EXPECT_EQ(Form2->Image1->Picture(), nullptr) << "no picture for the rules before the help screen shows";
    WriteBmp(File("lavy.bmp"), Solid(150, 40, Green));
    fs::remove(File("pravy.bmp"));

    const TBitmap seen = OpenHelp([&] { session->Key(VK_RETURN); });
    ASSERT_NE(Form2->Image1->Picture(), nullptr);
    EXPECT_EQ(seen.Pixel(116 + 10, 151 + 240), Red);
    EXPECT_EQ(seen.Pixel(116 + 650, 151 + 220), Green);
    EXPECT_EQ(Rules().Pixel(10, 240), Red);
    EXPECT_TRUE(session->Messages().empty());
}

TEST_F(HelpTest, MissingRightPictureSkipsBothAndSaysSoOnceBeforeTheMenu)
{
    fs::remove(File("pravy.bmp"));
    session = std::make_unique<headless::Session>(1024, 768);
    session->Answer([&](const headless::Waiting& waiting) {
        ASSERT_TRUE(waiting.Message);
        EXPECT_FALSE(session->Shown(*Form1));
        session->Key(VK_RETURN);
    });
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    session->Start();

    EXPECT_EQ(session->Messages(), std::vector<std::string>{texts::HelpPicturesFailed});
    EXPECT_TRUE(session->Shown(*Form1));
    EXPECT_EQ(Form2->PicLeftButton, nullptr);
    EXPECT_TRUE(Form2->PicRightButton == nullptr || Form2->PicRightButton->Empty());
    const TBitmap& rules = Rules();
    EXPECT_TRUE(AllOf(rules, 10, 240, 95, 60, clWhite));
    EXPECT_TRUE(AllOf(rules, 650, 220, 140, 68, clWhite));
    for (const TextAt& t : RuleTexts) EXPECT_TRUE(HasInk(rules, t.x, t.y, 40, 22)) << t.x << "," << t.y;

    // The game itself is not affected.
    session->AnswerMessages();
    StartGame();
    EXPECT_TRUE(Form1->Game.Playing);
}

TEST_F(HelpTest, MissingLeftPictureLeavesTheRightOne)
{
    fs::remove(File("lavy.bmp"));
    Open();
    EXPECT_EQ(session->Messages(), std::vector<std::string>{texts::HelpPicturesFailed});
    ASSERT_NE(Form2->PicRightButton, nullptr);
    const TBitmap& right = *Form2->PicRightButton;
    ASSERT_FALSE(right.Empty());
    // Above the first line that could reach it, the right picture stands whole.
    for (int y = 0; y < std::min(right.Height(), 290 - 220); ++y)
        for (int x = 0; x < right.Width(); ++x) ASSERT_EQ(Rules().Pixel(650 + x, 220 + y), right.Pixel(x, y));
    EXPECT_TRUE(AllOf(Rules(), 10, 240, 95, 60, clWhite));
}

TEST_F(HelpTest, OpensCentredOverTheMenuAndAlwaysShowsTheSame)
{
    Open();
    // A click gives the help button the focus, so the menu to come back to is the
    // one after the first visit.
    OpenHelp([&] { session->ClickOn(*Form2->BitBtn1); });
    const TBitmap menu = session->ScreenShot();

    // Files changed after start-up change nothing: the rules were drawn once.
    fs::remove(File("pravy.bmp"));
    WriteBmp(File("lavy.bmp"), Solid(20, 20, Red));

    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const std::vector<Way> ways{
        {"click", [&] { session->ClickOn(*Form2->BitBtn1); }},
        {"Enter", [&] { session->Key(VK_RETURN); }},
        {"Space", [&] { session->Key(VK_SPACE); }},
    };
    TBitmap first;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const TBitmap seen = OpenHelp(way.close);
        EXPECT_EQ(Form2->Left, 116);
        EXPECT_EQ(Form2->Top, 151);
        EXPECT_EQ(seen.Pixel(116 + 750, 151 + 30), clWhite);
        EXPECT_EQ(seen.Pixel(116 + 780, 151 + 200), clWhite);
        if (first.Empty())
            first = seen;
        else
            EXPECT_TRUE(SameFrame(first, seen));
        EXPECT_TRUE(SameFrame(menu, session->ScreenShot()));
        EXPECT_FALSE(Form1->Game.Playing);
    }
    // The headings and the credit lines show on the window.
    const TBitmap help = session->Frame(*Form2);
    EXPECT_TRUE(HasInk(help, 8, 8, 121, 37));
    EXPECT_TRUE(HasInk(help, 8, 192, 153, 37));
    EXPECT_TRUE(HasInk(help, 16, 408, 185, 22));
    EXPECT_TRUE(HasInk(help, 16, 440, 407, 22));
    EXPECT_TRUE(HasInk(help, 336, 408, 238, 22));
    // The close button's grey band.
    EXPECT_EQ(help.Pixel(592 + 100, 368 + 20), MakeColor(153, 153, 153));
    EXPECT_TRUE(session->Messages().empty());
}

}  // namespace
