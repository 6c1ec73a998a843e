// A fresh game in a folder of its own: the shipped pictures copied beside it, the
// real main and help windows on a headless screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "main.h"
#include "ponuka.h"
#include "session.h"

namespace fs = std::filesystem;

// Writes a 24-bit BMP; rows are given top row first.
inline void WriteBmp(const fs::path& path, const std::vector<std::vector<TColor>>& rows)
{
    BmpFile bmp;
    bmp.width = int(rows.front().size());
    bmp.height = int(rows.size());
    for (const auto& row : rows) bmp.pixels.insert(bmp.pixels.end(), row.begin(), row.end());
    WriteBmpFile(path.string(), bmp);
}

inline std::vector<std::vector<TColor>> Solid(int width, int height, TColor color)
{
    return std::vector<std::vector<TColor>>(height, std::vector<TColor>(width, color));
}

inline bool SameFrame(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.Width(), b.ScanLine(y))) return false;
    return true;
}

// The cartridges drawn on the strip, each told from the panel beneath it: their
// top-left corners are at (strip width - 200 - 50a, 15).
inline int CartridgesOnStrip()
{
    int n = 0;
    const TBitmap& strip = *Form1->Image2->Picture();
    for (int a = 0; a < 6; ++a) {
        const int x = strip.Width() - 200 - 50 * a + 10;
        if (strip.Pixel(x, 40) !=
            Form1->Game.PicPanel->Pixel(x * Form1->Game.PicPanel->Width() / strip.Width(), 40))
            ++n;
    }
    return n;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("lice-game-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(LICE_DATA_DIR))
            fs::copy_file(entry.path(), dir_ / entry.path().filename());
        fs::current_path(dir_);
    }

    void TearDown() override
    {
        session.reset();
        fs::current_path(home_);
        fs::remove_all(dir_);
    }

    // Starts the program as its start does: main window, help window, then the
    // loop; on a screen of that many units at a scale.
    void Open(int width = 1024, int height = 768, double scale = 1)
    {
        session.reset();  // a test may start the program again: one session at a time
        session = std::make_unique<headless::Session>(width, height, scale);
        session->AnswerMessages();
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        session->Start();
    }

    void StartGame() { session->ClickOn(*Form1->BitBtn1); }

    fs::path File(const std::string& name) const { return dir_ / name; }

    std::unique_ptr<headless::Session> session;

private:
    fs::path home_;
    fs::path dir_;
};
