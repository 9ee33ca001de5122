/*
 * Works out which sound file a cue means and how loud it plays, then replaces the sound that is
 * playing. A voice number is reduced to plain digits, whose first two select both the folder and
 * the extra attenuation, and the whole row names the clip. The sounds belong to the caller and are
 * passed in by reference, so resetting the pointer ends the old sound before a new one is made.
 */
#include "core/script/CueRules.h"

#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "media/Sound.h"
#include "media/TextUtil.h"
#include "res/Cast.h"

namespace cues {
namespace {

constexpr int kVolumeOff = -10000;

bool IsFullWidthDigit(unsigned char lead, unsigned char trail) {
    return lead == 0x82 && trail >= 0x4F && trail <= 0x58; // "０".."９"
}

} // namespace

int LevelVolume(bool on, int& level) {
    if (!on)
        return kVolumeOff; // the level is not consulted, so it stays as stored
    int volume = 0;
    switch (level) {
    case 1:
        volume = -1500;
        break;
    case 2:
        volume = -500;
        break;
    case 3:
        volume = 0;
        break;
    default:
        // The caller's setting is repaired through the reference: a level of 7 becomes 3 and plays
        // at the 0 that volume already holds.
        level = 3;
        break;
    }
    return volume;
}

int VoiceOffset(int heroine) {
    switch (heroine) {
    case 6:
    case 9:
        return 400;
    case 11:
        return 300;
    default:
        return 0;
    }
}

const char* VoiceFolder(int heroine) {
    // VoiceHeroine can give -1 or a two-digit number beyond the cast, so the range is tested
    // before the table is indexed.
    if (heroine < 0 || heroine >= cast::kHeroineCount)
        return nullptr;
    return cast::kCharacters[heroine].voiceFolder;
}

std::string VoiceDigits(const std::string& number) {
    std::string digits = number;
    if (FullWidthDigitsToAscii(digits) && !digits.empty())
        return digits;
    // Starts again from the original number, because the attempt above worked on this copy.
    digits = number;
    KeepDigits(digits);
    // What is left are digits, plain or full-width (ones that a one-byte
    // character before them kept out of the pairing above).
    std::string plain;
    for (size_t i = 0; i < digits.size(); ++i) {
        const auto c = static_cast<unsigned char>(digits[i]);
        if (c < 0x80) {
            plain += static_cast<char>(c);
        } else if (i + 1 < digits.size()) {
            const auto trail = static_cast<unsigned char>(digits[i + 1]);
            if (IsFullWidthDigit(c, trail))
                plain += static_cast<char>('0' + (trail - 0x4F));
            // Skips the trail byte, so it is not read as a character of its own. The bytes 82 53
            // add '4'; a lone high byte at the end is dropped.
            ++i;
        }
    }
    return plain;
}

int VoiceHeroine(const std::string& digits) {
    if (digits.empty())
        return -1;
    // "061234" gives heroine 6.
    std::string firstTwo = digits.substr(0, 2);
    int heroine = -1;
    ParseDigits(firstTwo, &heroine);
    return heroine;
}

std::string VoicePath(const std::string& dataPath, const std::string& digits, bool english) {
    std::string path = dataPath + "Voice\\";
    if (const char* folder = VoiceFolder(VoiceHeroine(digits)))
        path += std::string(folder) + "\\";
    return path + (english ? "EV" : "JV") + digits + ".ogg";
}

void PlayMusic(std::unique_ptr<CSound>& music, std::string& current, const std::string& name,
               bool loop, bool musicOn, int& musicLevel) {
    if (name == current)
        return;
    // Stored before the archive is checked, so a missing track is not looked up again while its
    // name stays current. An empty name clears it, and the same track can then start anew.
    current = name;
    music.reset();
    if (name.empty())
        return;
    const std::string path = GetDataPath() + "Sound\\" + name;
    if (IsMissingFromArchive(path))
        return;
    music = std::make_unique<CSound>(path, true);
    // With music off the track still runs, only at the off volume.
    music->SetVolume(LevelVolume(musicOn, musicLevel));
    music->Play(loop);
}

void PlayVoice(std::unique_ptr<CSound>& voice, const std::string& number, bool loop,
               bool englishVoices, bool voiceOn, int& voiceLevel) {
    if (number.empty()) {
        voice.reset();
        return;
    }
    // There is no comparison with the current clip as there is for music, so the same number
    // starts its clip over.
    const std::string digits = VoiceDigits(number);
    const std::string path = VoicePath(GetDataPath(), digits, englishVoices);
    voice.reset();
    if (IsMissingFromArchive(path))
        return;
    voice = std::make_unique<CSound>(path, true);
    voice->SetVolumeOffset(VoiceOffset(VoiceHeroine(digits)));
    voice->SetVolume(LevelVolume(voiceOn, voiceLevel));
    voice->Play(loop);
}

} // namespace cues
