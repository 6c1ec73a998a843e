// A fresh game in a folder of its own: the shipped pictures copied beside it, the
// real main and help windows on a headless screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "main.h"
#include "ponuka.h"
#include "session.h"

namespace fs = std::filesystem;

// Writes a 24-bit bottom-up BMP; rows are given top row first.
inline void WriteBmp(const fs::path& path, const std::vector<std::vector<TColor>>& rows)
{
    const int height = int(rows.size());
    const int width = int(rows.front().size());
    const int stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = std::uint32_t(stride * height);
    std::vector<unsigned char> out(54 + dataSize, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, std::uint32_t(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    out[26] = 1;
    out[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = out.data() + 54 + std::size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const TColor c = rows[y][x];
            row[3 * x] = BlueOf(c);
            row[3 * x + 1] = GreenOf(c);
            row[3 * x + 2] = RedOf(c);
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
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

    // Starts the program as its start does: main window, help window, then the loop.
    void Open(int width = 1024, int height = 768)
    {
        session = std::make_unique<headless::Session>(width, height);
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
