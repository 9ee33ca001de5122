// Helpers of the demo data tests: the built data folder beside the programs
// and the entries of its archives.
#pragma once

#include "media/ArchiveFile.h"
#include "media/Loaders.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demo {

// The data folder as the programs see it, ending with a separator.
inline std::string DataFolder() {
    return std::string(VLM_BIN_DIR) + "/";
}

// Code page 932 bytes of a UTF-8 literal.
inline std::string J(const char* utf8) {
    const auto s = platform::Utf8ToCp932(utf8);
    EXPECT_TRUE(s.has_value()) << utf8;
    return s.value_or("");
}

// Entry names of an archive file below the data folder ("Bmp.arc").
inline std::vector<std::string> EntryNames(const std::string& archive) {
    CArchiveFile file;
    std::vector<std::string> names;
    if (!file.OpenArchive(DataFolder() + archive, CFile::modeRead | CFile::shareDenyWrite))
        return names;
    for (uint32_t i = 0; i < file.GetEntryCount(); ++i)
        names.emplace_back(file.GetEntry(i).name);
    return names;
}

// The text of "Script\<name>" below the data folder.
inline std::string ScriptText(const std::string& name) {
    std::string text;
    EXPECT_TRUE(LoadTextFile(DataFolder() + "Script\\" + name, text)) << name;
    return text;
}

} // namespace demo
