// The sound bank: each slot's file, only the music loops, replay from the start, the exact
// message of a bad slot, and the music and effects volumes as heard.
#include "sound/sound.h"

#include <AL/alut.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each case runs in a folder of its own, since the bank reads "Sounds/..."
// relative to the working directory. The device is the wave writer: what the
// banks play is in its file there, whole once the device closes.
const fs::path folder = fs::temp_directory_path() / ("crumbrise-sound-" + std::to_string(getpid()));
const bool waveWriter = setenv("ALSOFT_DRIVERS", "wave", 1) == 0 &&
                        setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1) == 0;

class SoundBank : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "Sounds");
        fs::current_path(folder);
        std::ofstream("alsoft.conf") << "[wave]\nfile=" << (folder / "heard.wav").string() << "\n";
    }
    void TearDown() override
    {
        alutExit();
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // A mono 16-bit tone at 22050 Hz.
    static void writeTone(const std::string& path, double seconds)
    {
        SF_INFO info{0, 22050, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, 0};
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<short> samples(static_cast<size_t>(seconds * info.samplerate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>(12000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 22050.0));
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }
    // What `action` prints.
    template <typename F>
    static std::string output(F&& action)
    {
        std::ostringstream captured;
        std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
        action();
        std::cout.rdbuf(old);
        return captured.str();
    }

    const fs::path previous = fs::current_path();
};

TEST_F(SoundBank, EachSlotLoadsItsFileQuietlyAndOnlyTheMusicLoops)
{
    const char* files[] = {"Sounds/GoGoNaruto.wav", "Sounds/throw3.wav", "Sounds/smash1_lower.wav",
                           "Sounds/grenadeExplosion.wav", "Sounds/Fake.wav"};
    // Each file its own length, so that a slot shows which file it holds.
    for (int slot = 0; slot < 5; ++slot)
        writeTone(files[slot], 0.1 * (slot + 1));
    frosk::Sound sound;
    EXPECT_EQ(output([&] {
                  for (int slot = 0; slot < 5; ++slot)
                      sound.load(slot);
              }),
              "");
    for (int slot = 0; slot < 5; ++slot) {
        ALint looping = -1, buffer = 0, size = 0, frequency = 0;
        alGetSourcei(sound.sources[slot], AL_LOOPING, &looping);
        alGetSourcei(sound.sources[slot], AL_BUFFER, &buffer);
        alGetBufferi(sound.buffers[slot], AL_SIZE, &size);
        alGetBufferi(sound.buffers[slot], AL_FREQUENCY, &frequency);
        EXPECT_EQ(looping, slot == 0 ? AL_TRUE : AL_FALSE) << files[slot];
        EXPECT_EQ(static_cast<ALuint>(buffer), sound.buffers[slot]) << files[slot];
        EXPECT_EQ(size, static_cast<ALint>(0.1 * (slot + 1) * 22050) * 2) << files[slot] << ": 16-bit mono samples";
        EXPECT_EQ(frequency, 22050);
    }
}

TEST_F(SoundBank, SlotOutsideTheBankIsRefused)
{
    frosk::Sound sound;
    for (int slot : {-1, 5, 1 << 30})
        EXPECT_EQ(output([&] { sound.load(slot); }),
                  "Sound: no slot " + std::to_string(slot) + " (slots are 0 to 4)\n");
    sound.play(7);
}

TEST_F(SoundBank, PlayingAgainRestartsFromTheBeginning)
{
    writeTone("Sounds/throw3.wav", 2.0);
    frosk::Sound sound;
    sound.load(1);
    sound.play(1);
    // The silent device mixes on a thread of its own, late on a loaded machine.
    ALfloat before = 0.0f, after = 0.0f;
    for (int wait = 0; wait < 500 && before <= 0.1f; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        alGetSourcef(sound.sources[1], AL_SEC_OFFSET, &before);
    }
    sound.play(1);
    alGetSourcef(sound.sources[1], AL_SEC_OFFSET, &after);
    EXPECT_GT(before, 0.1f);
    EXPECT_LT(after, 0.05f);
}

// A slot plays, the volumes are set before its bank is made or while it
// plays, and the wave writer's last tenth of a second of sound is held
// against the same slot played at full volume.
TEST_F(SoundBank, EachSlotPlaysAtItsKindsVolumeInBanksAliveOrMadeLater)
{
    for (const char* file : {"Sounds/GoGoNaruto.wav", "Sounds/throw3.wav", "Sounds/Fake.wav"})
        writeTone(file, 1.0);
    const auto peakHeard = [&](int slot, float music, float effects, bool whilePlaying) {
        frosk::setVolumes(whilePlaying ? 1.0f : music, whilePlaying ? 1.0f : effects);
        {
            frosk::Sound bank;
            bank.load(slot);
            bank.play(slot);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            frosk::setVolumes(music, effects);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        alutExit();
        frosk::setVolumes(1.0f, 1.0f);
        SF_INFO info{};
        SNDFILE* file = sf_open("heard.wav", SFM_READ, &info);
        std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
        sf_read_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
        auto last = std::find_if(samples.rbegin(), samples.rend(), [](float s) { return std::fabs(s) > 1e-4f; });
        float peak = 0.0f;
        for (int i = 0; last != samples.rend() && i < info.samplerate / 10 * info.channels; ++i, ++last)
            peak = std::max(peak, std::fabs(*last));
        return peak;
    };
    const struct { int slot; float music, effects; bool whilePlaying; float loudness; } cases[] = {
        {0, 0.5f, 1.0f, false, 0.5f}, {0, 0.5f, 1.0f, true, 0.5f}, {4, 0.5f, 0.0f, true, 0.5f},
        {0, 1.0f, 0.0f, true, 1.0f},  {1, 1.0f, 0.0f, false, 0.0f}, {1, 0.2f, 1.0f, true, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        const float full = peakHeard(c.slot, 1.0f, 1.0f, false);
        // The mixer scales each sample by the gain: the peaks came out exactly
        // in proportion, and a hundredth leaves room for a resampler's rounding.
        EXPECT_NEAR(peakHeard(c.slot, c.music, c.effects, c.whilePlaying) / full, c.loudness, 0.01f);
    }
}

} // namespace
