/*
 * Synthesises the sample sounds and writes them as 16-bit mono wave files. WriteSoundSampleData
 * walks two tables: an effect row holds a function that returns a finished Mix, a song row holds a
 * Track that Music turns into one. Both kinds start from a silent Mix, add bursts, tones, rumbles
 * or notes on top of each other, and finish with Normalise, since the sums can exceed full scale.
 * Save then converts the Mix to bytes and writes it. A Noise object is shared by the steps of one
 * sound, so the order of those steps decides which random numbers each gets.
 */
#include "SoundData.h"

#include "base/MmioWave.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double PI = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------------
// A mono mix in floats (±1 full scale), written as 16-bit PCM.
class Mix
{
public:
    // Rounds to the nearest sample so that a product just below a whole number loses nothing: 16
    // beats at 84 bpm last 11.43 s, which is 126000 samples at 11025 Hz.
    Mix(int rate, double seconds)
        : m_rate(rate), m_samples(static_cast<size_t>(std::floor(rate * seconds + 0.5)), 0.0)
    {
    }

    int Rate() const { return m_rate; }
    size_t Size() const { return m_samples.size(); }
    // There is no range check here; callers bring the index into range first, with MixIndex or a
    // modulus.
    double& operator[](size_t i) { return m_samples[i]; }

    // Scales the whole mix so that its peak is `peak`.
    void Normalise(double peak)
    {
        // The largest magnitude of either sign sets one common factor, so the balance inside the
        // mix stays: a top of 2.5 with a peak of 0.5 multiplies every sample by 0.2.
        double top = 0.0;
        for (double s : m_samples)
            top = std::max(top, std::fabs(s));
        // A silent mix has no peak to divide by and stays silent.
        if (top > 0.0)
            for (double& s : m_samples)
                s *= peak / top;
    }

    std::vector<BYTE> Pcm16() const
    {
        std::vector<BYTE> bytes;
        bytes.reserve(m_samples.size() * 2);
        for (double s : m_samples)
        {
            // Rounds to the nearest step and clamps before the cast, because converting an
            // out-of-range double to an integer is undefined. 0.5 becomes 16384, and 1.2 stops at
            // 32767.
            double v = std::clamp(std::floor(s * 32767.0 + 0.5), -32768.0, 32767.0);
            auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
            // Wave files hold the low byte first: 16384 (0x4000) is stored as 00 40. Going through
            // uint16_t keeps the shift free of the sign.
            bytes.push_back(static_cast<BYTE>(u & 0xFF));
            bytes.push_back(static_cast<BYTE>(u >> 8));
        }
        return bytes;
    }

private:
    int m_rate;
    std::vector<double> m_samples;
};

// A fixed noise source (the same numbers on every run).
class Noise
{
public:
    explicit Noise(uint32_t seed) : m_state(seed) {}
    double Next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
        m_state = m_state * 1664525u + 1013904223u;
        // Takes the 16 bits above the lowest 8, since the low bits of such a generator repeat
        // after short cycles. The result runs from -1 to just under 1.
        return static_cast<double>((m_state >> 8) & 0xFFFF) / 32768.0 - 1.0;
    }
    // 0 .. n-1
    int Below(int n) { return static_cast<int>(((Next() + 1.0) / 2.0) * n) % n; }

private:
    // Advances with each number drawn, so an extra draw in the middle of a sound changes all the
    // noise after it.
    uint32_t m_state;
};

// Where sample `position` of a sound goes in the mix: wrapped round the loop, or -1 past the end of
// a sound that does not wrap.
long MixIndex(const Mix& mix, long position, bool wrap)
{
    const auto size = static_cast<long>(mix.Size());
    // Position 44200 in a 44100-sample loop lands on sample 100. Positions must not be negative,
    // as % would then give a negative index.
    if (wrap)
        return position % size;
    return position < size ? position : -1;
}

// Adds a burst of noise through a band (two one-pole filters), shaped by an attack and a decay.
void AddNoiseBurst(Mix& mix, Noise& noise, double at, double attack, double decay, double low, double high,
                   double gain, bool wrap = false)
{
    const double rate = mix.Rate();
    // Smoothing factor of a one-pole low-pass filter. At 22050 Hz a cutoff of 5000 gives about
    // 0.76 and one of 1500 about 0.35; a higher cutoff follows the input faster.
    const double aHigh = 1.0 - std::exp(-2.0 * PI * high / rate);
    const double aLow = 1.0 - std::exp(-2.0 * PI * low / rate);
    double lpHigh = 0.0;
    double lpLow = 0.0;
    const auto start = static_cast<long>(at * rate);
    // After six decay times the envelope is down to about 0.0025, low enough to stop.
    const auto length = static_cast<long>((attack + decay * 6.0) * rate);
    for (long i = 0; i < length; ++i)
    {
        const long index = MixIndex(mix, start + i, wrap);
        // Positions only grow, so once one is past the end the rest are too.
        if (index < 0)
            break;
        const double t = static_cast<double>(i) / rate;
        // Both halves meet at 1 when t reaches attack. An attack of 0 goes straight to the decay
        // and never divides by it.
        const double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        const double x = noise.Next();
        lpHigh += aHigh * (x - lpHigh);
        // The second filter is fed by the first one's new output, and subtracting it leaves what
        // lies between the two cutoffs.
        lpLow += aLow * (lpHigh - lpLow);
        mix[static_cast<size_t>(index)] += (lpHigh - lpLow) * env * gain;
    }
}

// Adds a decaying tone whose pitch glides from f0 to f1 (drum heads, clanks, bells).
void AddTone(Mix& mix, double at, double f0, double f1, double decay, double gain, bool wrap = false)
{
    const double rate = mix.Rate();
    const auto start = static_cast<long>(at * rate);
    // Seven decay times bring the tone to about 0.0009 of its level.
    const auto length = static_cast<long>(decay * 7.0 * rate);
    double phase = 0.0;
    for (long i = 0; i < length; ++i)
    {
        const long index = MixIndex(mix, start + i, wrap);
        if (index < 0)
            break;
        const double t = static_cast<double>(i) / rate;
        // Starts at f0 and approaches f1 with half the decay time as its constant: a glide from
        // 140 to 70 with decay 0.12 has reached about 96 Hz after 0.06 s.
        const double f = f1 + (f0 - f1) * std::exp(-t / (decay * 0.5));
        // The phase is summed step by step because the pitch changes; computing it as f * t would
        // bend the pitch wrongly.
        phase += 2.0 * PI * f / rate;
        const double attack = std::min(1.0, t * 1000.0); // 1 ms, no click
        mix[static_cast<size_t>(index)] += std::sin(phase) * std::exp(-t / decay) * attack * gain;
    }
}

// A steady rumble that loops without a seam: the noise is filtered round the loop twice (the second
// round starts in the state the first ended in), and its slow swell has whole cycles over the loop.
void AddRumble(Mix& mix, Noise& noise, double cutoff, double gain, int swells)
{
    const double rate = mix.Rate();
    const double a = 1.0 - std::exp(-2.0 * PI * cutoff / rate);
    // The noise is kept so that both rounds filter the same numbers. This draws one number per
    // sample of the mix.
    std::vector<double> source(mix.Size());
    for (double& x : source)
        x = noise.Next();
    // The first round writes nothing; it only brings lp to the state it has at the loop's end.
    double lp = 0.0;
    for (double x : source)
        lp += a * (x - lp);
    for (size_t i = 0; i < mix.Size(); ++i)
    {
        lp += a * (source[i] - lp);
        // The swell moves between 0.5 and 1.0. swells is an integer so that the curve is at the
        // same point at the end as at the start.
        const double swell = 0.75 + 0.25 * std::sin(2.0 * PI * swells * static_cast<double>(i) / mix.Size());
        mix[i] += lp * swell * gain;
    }
}

// ---------------------------------------------------------------------------------------------------
// The effects.

Mix ArrowSingle()
{
    Mix mix(SAMPLE_EFFECT_RATE, 0.45);
    Noise noise(11);
    AddNoiseBurst(mix, noise, 0.0, 0.12, 0.05, 1500, 5000, 1.0); // the flight
    // Seven decays would carry this tone to 0.475 s; without wrap it is cut at the mix's end, 0.45
    // s, where it has almost died away.
    AddTone(mix, 0.30, 220, 140, 0.025, 0.5);                    // the hit
    AddNoiseBurst(mix, noise, 0.30, 0.002, 0.02, 200, 1500, 0.6);
    mix.Normalise(0.7);
    return mix;
}

Mix ArrowMultiple()
{
    Mix mix(SAMPLE_EFFECT_RATE, 1.3);
    Noise noise(12);
    for (int i = 0; i < 14; ++i)
    {
        // The arrows leave 0.04 s apart with up to 0.04 s of scatter, the last by 0.56 s, so its
        // hit at 0.88 s and the tails still fit in 1.3 s without wrapping.
        const double at = 0.04 * i + 0.01 * noise.Below(5);
        AddNoiseBurst(mix, noise, at, 0.10 + 0.01 * noise.Below(4), 0.05, 1200 + 100 * noise.Below(8), 5200,
                      0.5);
        AddTone(mix, at + 0.32, 200 + 10 * noise.Below(6), 130, 0.02, 0.25);
    }
    mix.Normalise(0.8);
    return mix;
}

Mix BattleLoop1() // clashing weapons over a rumble
{
    Mix mix(SAMPLE_EFFECT_RATE, 2.0);
    Noise noise(13);
    AddRumble(mix, noise, 400, 0.6, 2);
    // 16 strikes 0.125 s apart fill the 2 s loop evenly; wrap carries the tails of the last ones
    // into its start.
    for (int i = 0; i < 16; ++i)
    {
        const double at = 0.125 * i + 0.01 * noise.Below(6);
        const double f = 1800 + 150 * noise.Below(10);
        AddTone(mix, at, f, f * 0.98, 0.03, 0.35, true);
        // A ratio of about 1.5 that is not a whole multiple keeps the pair from blending into one
        // clean note, and the shorter decay makes it fade first.
        AddTone(mix, at, f * 1.51, f * 1.5, 0.02, 0.2, true);
        AddNoiseBurst(mix, noise, at, 0.001, 0.01, 2000, 8000, 0.3, true);
    }
    mix.Normalise(0.6);
    return mix;
}

Mix BattleLoop2() // the roar of a crowd
{
    Mix mix(SAMPLE_EFFECT_RATE, 2.0);
    Noise noise(14);
    AddRumble(mix, noise, 700, 1.0, 3);
    // Continues the same noise, so this layer is not a copy of the first. One swell against three
    // keeps the level moving unevenly within the loop.
    AddRumble(mix, noise, 250, 0.8, 1);
    mix.Normalise(0.55);
    return mix;
}

Mix Hooves(uint32_t seed, double seconds, double beat, double gain, double rumble)
{
    Mix mix(SAMPLE_EFFECT_RATE, seconds);
    Noise noise(seed);
    if (rumble > 0.0)
        AddRumble(mix, noise, 150, rumble, 2);
    // seconds should be a whole number of beats, or the rhythm stumbles where the loop restarts:
    // 1.5 / 0.25 gives 6 beats.
    const int beats = static_cast<int>(seconds / beat + 0.5);
    for (int b = 0; b < beats; ++b)
        for (int h = 0; h < 3; ++h) // a three-footed gallop figure
        {
            // With a beat of 0.25 s the three feet fall at 0, 0.045 and 0.09 s, each up to 0.009 s
            // late.
            const double at = b * beat + h * beat * 0.18 + 0.003 * noise.Below(4);
            AddTone(mix, at, 180 + 20 * noise.Below(4), 90, 0.02, gain, true);
            AddNoiseBurst(mix, noise, at, 0.001, 0.012, 300, 2500, gain * 0.6, true);
        }
    mix.Normalise(0.6);
    return mix;
}

Mix Footsteps(uint32_t seed, double seconds, double step, double knock)
{
    Mix mix(SAMPLE_EFFECT_RATE, seconds);
    Noise noise(seed);
    AddRumble(mix, noise, 120, 0.15, 1);
    // The same rule as for hooves: 2.0 / 0.5 gives 4 steps, which close the loop evenly.
    const int steps = static_cast<int>(seconds / step + 0.5);
    for (int s = 0; s < steps; ++s)
    {
        const double at = s * step;
        AddTone(mix, at, 110, 60, 0.03, 0.8, true);
        AddNoiseBurst(mix, noise, at, 0.002, 0.025, 150, 1800, 0.7, true);
        // knock is both the switch and the gain of the knocking, which falls halfway between two
        // steps.
        if (knock > 0.0) // spear shafts knocking together
            AddTone(mix, at + step * 0.5, 900 + 40 * noise.Below(5), 850, 0.015, knock, true);
        else // armour jingling
            AddNoiseBurst(mix, noise, at + 0.02, 0.005, 0.03, 4000, 9000, 0.25, true);
    }
    mix.Normalise(0.6);
    return mix;
}

Mix MoraleDrum()
{
    Mix mix(SAMPLE_EFFECT_RATE, 1.4);
    Noise noise(15);
    // The last hit's low tone would need until 1.54 s; the mix cuts it at 1.4 s, when it is nearly
    // silent.
    const double hits[3] = {0.0, 0.35, 0.7};
    for (double at : hits)
    {
        AddTone(mix, at, 140, 70, 0.12, 1.0);
        AddTone(mix, at, 210, 150, 0.05, 0.3);
        AddNoiseBurst(mix, noise, at, 0.001, 0.03, 100, 1200, 0.5);
    }
    mix.Normalise(0.9);
    return mix;
}

Mix OrderPing()
{
    Mix mix(SAMPLE_EFFECT_RATE, 0.5);
    // Equal start and end pitches give a steady tone. The three stand in the ratio 2 : 3 : 4, and
    // the higher ones are weaker and fade sooner.
    AddTone(mix, 0.0, 1320, 1320, 0.08, 0.7);
    AddTone(mix, 0.0, 1980, 1980, 0.05, 0.3);
    AddTone(mix, 0.0, 2640, 2640, 0.03, 0.15);
    mix.Normalise(0.6);
    return mix;
}

// ---------------------------------------------------------------------------------------------------
// The music: four bars of a chord progression with a bass, soft chords and a melody.

struct Track
{
    // Quarter notes per minute. It also fixes the length: 16 beats at 120 bpm make an 8 s loop.
    double bpm;
    int root; // MIDI note of the key
    bool minor;
    int chords[4];  // scale degree (0-based) of each bar's chord
    // Four bars of eight eighth notes; Music reads them in one run, so a held note may cross a bar
    // line.
    int melody[32]; // scale degree per eighth note (-1: rest), relative to the key an octave up
    bool drums;
    double brightness; // weight of the melody's upper harmonics
};

// Equal temperament: note 69 is 440 Hz and 12 semitones double it, so note 45, two octaves lower,
// is 110 Hz.
double NoteFrequency(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

int ScaleNote(const Track& t, int degree)
{
    static constexpr int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = t.minor ? MINOR : MAJOR;
    // Division rounded down, so that step stays within 0..6 for negative degrees as well: 8 gives
    // octave 1 and step 1, while -1 gives octave -1 and step 6.
    int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    int step = degree - octave * 7;
    return t.root + 12 * octave + scale[step];
}

// Adds one note with a short attack and release; `harmonics` weights the 2nd and 3rd partials.
void AddNote(Mix& mix, double at, double length, double frequency, double gain, double attack,
             double harmonics)
{
    const double rate = mix.Rate();
    const auto start = static_cast<long>(at * rate);
    const double release = 0.08;
    // The release comes on top of the length, so neighbouring melody notes overlap slightly
    // instead of leaving a gap.
    const auto count = static_cast<long>((length + release) * rate);
    for (long i = 0; i < count; ++i)
    {
        const long index = (start + i) % static_cast<long>(mix.Size()); // tails wrap into the loop
        const double t = static_cast<double>(i) / rate;
        double env = t < attack ? t / attack : 1.0;
        // Past the note's length the level falls in a straight line to 0 over the release time,
        // which prevents a click.
        if (t > length)
            env *= std::max(0.0, 1.0 - (t - length) / release);
        // The whole note also fades like a plucked string, to half its level after about 0.46 s.
        env *= std::exp(-t * 1.5);
        const double w = 2.0 * PI * frequency * t;
        const double s = std::sin(w) + harmonics * (0.5 * std::sin(2.0 * w) + 0.25 * std::sin(3.0 * w));
        mix[static_cast<size_t>(index)] += s * env * gain;
    }
}

Mix Music(const Track& t, uint32_t seed)
{
    const double beat = 60.0 / t.bpm;
    // Four bars of four beats. Everything below wraps, so the end runs on into the start.
    Mix mix(SAMPLE_MUSIC_RATE, beat * 16.0);
    Noise noise(seed);
    for (int bar = 0; bar < 4; ++bar)
    {
        const double barStart = bar * 4.0 * beat;
        // Adding 0, 2 and 4 scale steps stacks thirds into a triad: degree 0 of a minor key on
        // note 45 gives 45, 48 and 52.
        const int degree = t.chords[bar];
        // Soft chord for the whole bar, bass on every beat.
        for (int voice = 0; voice < 3; ++voice)
            AddNote(mix, barStart, 4.0 * beat - 0.1, NoteFrequency(ScaleNote(t, degree + 2 * voice)), 0.12,
                    0.15, 0.1);
        // The bass plays the chord's lowest note an octave down and stops at 0.8 of the beat,
        // which separates the strokes.
        for (int b = 0; b < 4; ++b)
            AddNote(mix, barStart + b * beat, beat * 0.8, NoteFrequency(ScaleNote(t, degree) - 12), 0.3, 0.01,
                    0.6);
        // A falling drum tone on the first and third beats, a noise stroke on the second and
        // fourth. The noise is drawn nowhere else in a song.
        if (t.drums)
        {
            AddTone(mix, barStart, 120, 55, 0.08, 0.5, true);
            AddTone(mix, barStart + 2.0 * beat, 120, 55, 0.08, 0.5, true);
            AddNoiseBurst(mix, noise, barStart + beat, 0.001, 0.04, 800, 4000, 0.25, true);
            AddNoiseBurst(mix, noise, barStart + 3.0 * beat, 0.001, 0.04, 800, 4000, 0.25, true);
        }
        for (int e = 0; e < 8; ++e)
        {
            const int d = t.melody[bar * 8 + e];
            // Skips holds as well as rests; a hold has already been counted in the length of its
            // note.
            if (d < 0)
                continue;
            // A held note lasts until the next note or rest.
            int eighths = 1;
            // The bound on the index is tested before the table is read, and a note grows to four
            // eighths at most. In WORLD_A the closing 0, -2, -2, -1 gives 3 eighths, or 0.9175 s
            // at 96 bpm.
            while (bar * 8 + e + eighths < 32 && eighths < 4 && t.melody[bar * 8 + e + eighths] == -2)
                ++eighths;
            AddNote(mix, barStart + e * beat * 0.5, beat * 0.5 * eighths - 0.02,
                    NoteFrequency(ScaleNote(t, d) + 12), 0.25, 0.01, t.brightness);
        }
    }
    mix.Normalise(0.75);
    return mix;
}

// Melody values: scale degree, -1 a rest, -2 holds the note before.
const Track INTRO = {84,
                     50,
                     true,
                     {0, 5, 3, 4},
                     {0, -2, 2, 4, 3, -2, 2, 1,  0, -2, -2, 2, 5, 4,  2,  -2,
                      3, -2, 5, 3, 2, 1,  0, -2, 4, 3,  2,  1, 1, -2, -2, -1},
                     false,
                     0.4};
const Track BATTLE_A = {120,
                        45,
                        true,
                        {0, 0, 5, 4},
                        {0, 0,  4, -2, 3, 2,  0, -1, 0, 0,  4, -2, 5, 4,  3,  -1,
                         5, -2, 4, 3,  2, -2, 0, -1, 4, -2, 3, 2,  1, -2, -2, -1},
                        true,
                        0.8};
const Track WORLD_A = {
    96,
    55,
    false,
    {0, 3, 4, 0},
    {2, 4, 7, -2, 6, 4, 5, -2, 3, 5, 8, -2, 7, 5, 3, -2, 4, 6, 8, 7, 6, 4, 2, -2, 4, -2, 2, 1, 0, -2, -2, -1},
    false,
    0.3};
const Track BATTLE_B = {
    132,
    40,
    true,
    {0, 6, 5, 4},
    {4, 4, 4, 2, 4, -2, 7, -2, 6, 6, 6, 4, 6, -2, 8, -2, 7, 6, 5, 4, 5, 4, 3, 2, 1, -2, 2, -2, 1, -2, -2, -1},
    true,
    0.9};
const Track WORLD_B = {88,
                       48,
                       false,
                       {0, 4, 5, 3},
                       {4, -2, 2, 0, 1, -2, 4, -2, 5, -2, 4, 2,  4, -2, -2, -1,
                        5, -2, 6, 5, 4, 2,  0, -2, 1, 2,  4, -2, 0, -2, -2, -1},
                       false,
                       0.35};
// The slowest track: 16 beats at 66 bpm last about 14.5 s. A -2 that follows a -1 stays silent, as
// there is no note for it to lengthen.
const Track DEFEAT = {66,
                      45,
                      true,
                      {0, 3, 5, 4},
                      {4, -2, 3,  -2, 2, -2, 1, -2, 0, -2, -2, -2, 2, -2, 1,  -2,
                       0, -2, -1, -2, 5, -2, 4, -2, 1, -2, -2, -2, 0, -2, -2, -1},
                      false,
                      0.25};
// Degrees of 7 and more run into the next octave: 9 is 53 + 12 + 4 = 69, and the melody's extra
// octave makes it 81, or 880 Hz.
const Track VICTORY = {
    112,
    53,
    false,
    {0, 3, 4, 0},
    {0, 2, 4, 7, -2, 4, 7, -2, 5, 7, 9, -2, 8, 7, 5, -2, 4, 5, 6, 4, 8, -2, 7, -2, 9, 8, 7, 4, 7, -2, -2, -1},
    true,
    0.6};
const Track BATTLE_C = {
    126,
    43,
    true,
    {0, 2, 3, 4},
    {0, 2, 0, 2, 4, -2, 2, -2, 3, 4, 3, 4, 5, -2, 4, -2, 5, 6, 7, -2, 6, 5, 4, -2, 2, 3, 4, 2, 0, -2, -2, -1},
    true,
    0.85};
const Track WORLD_C = {76,
                       52,
                       true,
                       {0, 5, 6, 4},
                       {0, -2, -2, 4, 3, -2, 2, -2, 5, -2, -2, 4, 3, -2, -2, -1,
                        6, -2, 5,  4, 3, -2, 2, -2, 4, -2, 3,  1, 0, -2, -2, -1},
                       false,
                       0.3};

// Expects a normalised mix, because Pcm16 flattens whatever exceeds full scale.
bool Save(const Mix& mix, const char* path, std::string& error)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(mix.Rate());
    format.wBitsPerSample = 16;
    // One channel of two bytes, so the byte rate is twice the sample rate. These fields must agree
    // with the bytes Pcm16 makes.
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = format.nSamplesPerSec * 2;
    const std::vector<BYTE> bytes = mix.Pcm16();
    CMmioWave wave;
    DWORD written = 0;
    // The tests run from left to right and stop at the first failure, so nothing is written to a
    // file that did not open. A failed Close also counts as a failed save.
    if (FAILED(wave.Open(path, &format, WAVEFILE_WRITE)) ||
        FAILED(wave.Write(bytes.data(), static_cast<DWORD>(bytes.size()), &written)) || FAILED(wave.Close()))
    {
        error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

} // namespace

bool WriteSoundSampleData(std::string& error)
{
    struct Effect
    {
        int fileId;
        // A plain function pointer; the lambdas in the table convert to it because they capture
        // nothing.
        Mix (*make)();
    };
    const Effect effects[] = {
        {7031, ArrowMultiple},
        {7032, ArrowSingle},
        {7033, BattleLoop1},
        {7034, BattleLoop2},
        {7035, [] { return Hooves(21, 1.5, 0.25, 0.9, 0.5); }}, // cavalry charging
        {7036, [] { return Hooves(22, 2.0, 0.5, 0.6, 0.0); }},  // cavalry walking
        {7037, [] { return Footsteps(23, 2.0, 0.5, 0.0); }},    // infantry
        {7038, [] { return Footsteps(24, 2.0, 0.5, 0.35); }},   // spearmen
        {FILEID_MORALE_DRUM_SOUND, MoraleDrum},
        {7040, OrderPing},
    };
    // Stops at the first sound that fails, with error set by Save; files written before it remain.
    for (const Effect& e : effects)
        if (!Save(e.make(), FILE_GetFileName(e.fileId), error))
            return false;

    struct Song
    {
        int fileId; // or 0 for a path
        const char* path;
        const Track* track;
    };
    const Song songs[] = {
        {FILEID_INTRO_MUSIC, nullptr, &INTRO},
        {9564, nullptr, &BATTLE_A},
        {9565, nullptr, &WORLD_A},
        {9566, nullptr, &BATTLE_B},
        {9567, nullptr, &WORLD_B},
        {9568, nullptr, &DEFEAT},
        {9569, nullptr, &VICTORY},
        {0, "sound\\cmn\\music\\brak@2.wav", &BATTLE_C},
        {0, "sound\\cmn\\music\\bbeast2.wav", &WORLD_C},
    };
    // Songs get seeds 101, 102 and so on by their place in the table, so a row inserted in the
    // middle changes the drum noise of the songs after it.
    uint32_t seed = 100;
    for (const Song& s : songs)
    {
        // path is read only when fileId is 0, which is why the other rows can leave it null.
        const char* path = s.fileId ? FILE_GetFileName(s.fileId) : s.path;
        if (!Save(Music(*s.track, ++seed), path, error))
            return false;
    }
    return true;
}
