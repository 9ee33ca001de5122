// Save-file reader on arbitrary bytes: never reads out of bounds, refuses
// what it cannot hold, and what it accepts writes and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const save::FileKind kind : {save::FileKind::Vld, save::FileKind::Vsk}) {
        save::SaveState state;
        if (save::ReadSave(bytes, kind, state) != save::ReadError::None)
            continue;
        if (state.day < 0 || state.day >= save::kDays)
            std::abort();
        for (const auto& row : state.records)
            for (const auto& record : row)
                if (record.size() > save::kMaxRecordBytes)
                    std::abort();
        const std::string written = save::WriteVld(state);
        save::SaveState back;
        if (save::ReadSave(written, save::FileKind::Vld, back) != save::ReadError::None)
            std::abort();
        if (save::WriteVld(back) != written)
            std::abort();
        if (kind == save::FileKind::Vld && written.size() != size)
            std::abort();
    }
    return 0;
}
