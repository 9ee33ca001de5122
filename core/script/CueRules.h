// Music and voice cues: the rules by which the document turns a music name or
// a voice number into a sound (paths, levels, the voices' extra attenuation)
// and the two cue operations on the document's current music and voice.
#pragma once

#include <memory>
#include <string>

class CSound;

namespace cues {

// The attenuation handed to CSound::SetVolume for a setting: -10000 when off,
// -1500, -500 and 0 for the levels 1 to 3. Any other level plays at 0 and is
// set back to 3; when off, the level is left as it is.
int LevelVolume(bool on, int& level);

// Extra attenuation of a heroine's voices: 400 for 06 and 09, 300 for 11.
int VoiceOffset(int heroine);

// The voice folder of heroine 0..11 (one Latin word), or null for any other.
const char* VoiceFolder(int heroine);

// The digits of a voice number: its full-width digits as plain digits, or,
// when it holds none, the number without everything that is not a digit.
std::string VoiceDigits(const std::string& number);

// The heroine a voice's digits name: the value of the first two; -1 without
// digits.
int VoiceHeroine(const std::string& digits);

// The path of a voice clip: dataPath "Voice\" folder "\" prefix digits ".ogg",
// prefix "EV" for English voices and "JV" for Japanese ones. A heroine without
// a folder has her clips directly below "Voice\".
std::string VoicePath(const std::string& dataPath, const std::string& digits, bool english);

// The document's music cue. Same name as current: nothing happens. Otherwise
// the current music stops and, unless name is empty or the archive lacks the
// entry, a new streamed sound starts at the music level (silent when off).
void PlayMusic(std::unique_ptr<CSound>& music, std::string& current, const std::string& name,
               bool loop, bool musicOn, int& musicLevel);

// The document's voice cue. An empty number, or a clip that the heroine's
// archive lacks, only ends the current voice; otherwise the current voice is
// replaced by the clip at the voice level less the heroine's attenuation.
void PlayVoice(std::unique_ptr<CSound>& voice, const std::string& number, bool loop,
               bool englishVoices, bool voiceOn, int& voiceLevel);

} // namespace cues
