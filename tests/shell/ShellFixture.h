// A game folder in a fresh temporary directory with the headless platform and a fake clock: enough
// for the shell to start, switch modes and run its main loop in a test.
#pragma once

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "platform/platform.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h> // after cstdio: it needs FILE

#include <cstdlib>
#include <filesystem>
#include <string>

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldDir = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() /
                ("vellgard-shell-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        std::filesystem::current_path(m_Dir);
        ASSERT_TRUE(plat::Init(plat::Backend::Headless));
        plat::SetClock(&m_Clock);
    }

    void TearDown() override
    {
        GAME_SetLoopHook(nullptr);
        GAME_Release();
        GAME_FreeSound();
        GAME_FreeDirectPlay();
        g_bReleasing = false;
        g_nActive = 0;
        g_nCurrentModeId = 0;
        WLIB_CloseLog();
        plat::SetClock(nullptr);
        plat::Shutdown();
        std::filesystem::current_path(m_OldDir);
        std::filesystem::remove_all(m_Dir);
    }

    // The one file the shell cannot start without.
    static void WriteTextKeyMap()
    {
        CMyFile file;
        ASSERT_TRUE(file.Open("data\\cmn\\cmn_data_EnglishTextDefs.map", "wb"));
        ASSERT_TRUE(file.Write(int32_t{2}));
        ASSERT_TRUE(file.WriteString("LOCALTEXT_MENU_NEW_UP"));
        ASSERT_TRUE(file.Write(int32_t{0}));
        ASSERT_TRUE(file.WriteString("LOCALTEXT_MENU_NEW_DN"));
        ASSERT_TRUE(file.Write(int32_t{1}));
        ASSERT_TRUE(file.Close());
        WriteFrontEndPictures();
    }

    // The pictures without which the front-end modes do not start: the intro and menu backgrounds and
    // the credits and exit picture (a JPEG). Tiny stand-ins; buttons and dialogs fall back to placeholders.
    static void WriteFrontEndPictures()
    {
        CMyImage picture;
        ASSERT_EQ(picture.Create(8, 8, 24, MYIMAGE_FORMAT_BGR), S_OK);
        for (const char* path : {"images\\intro\\intro_bkgnd.bmp", FILE_GetFileName(FILEID_MENU_PICTURE), FILE_GetFileName(FILEID_DUAL_PICTURE)})
            ASSERT_EQ(picture.Save(path), S_OK) << path;

        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        jpeg_mem_dest(&cinfo, &out, &outSize);
        cinfo.image_width = 8;
        cinfo.image_height = 8;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        unsigned char row[8 * 3] = {};
        while (cinfo.next_scanline < cinfo.image_height)
        {
            JSAMPROW rows[1] = {row};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        CMyFile file;
        const bool written = file.Open(FILE_GetFileName(FILEID_CREDITS_PICTURE), "wb") && file.Write(out, static_cast<uint32_t>(outSize)) &&
                             file.Close();
        std::free(out);
        ASSERT_TRUE(written);
    }

    static std::string ReadFile(const char* path)
    {
        std::string text;
        if (FILE* f = std::fopen(path, "rb"))
        {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }

    std::filesystem::path m_OldDir;
    std::filesystem::path m_Dir;
    plat::FakeClock m_Clock;
};
