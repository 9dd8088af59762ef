/*
 * Feeds tables of script text to the functions that turn it into something a voice can read, and
 * compares the exact result. The first table runs the whole preparation, where number, title,
 * capital and letter rules meet in one sentence; the others pin down letter folding, digit
 * spelling and the phone rule one at a time.
 */
#include "speech/speech_text_preparation.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(SpeechTextPreparationTest, RewritesNumbersTitlesAndCapitals)
{
    struct Case
    {
        QString input;
        QString result;
    };
    // A punctuated run is spelled from seven digits up: 3.14159 has six and stays, 3.141592 has
    // seven and is read out. Short emergency numbers count only as whole numbers, so 9110 is left
    // alone. Capitals are softened word by word, except for known abbreviations such as FBI, and
    // McDONALD stays because it already mixes cases.
    const Case cases[] = {
        {"Call 555-1234.", "Call five five five one two three four."},
        {"Call (555) 123-4567 now", "Call five five five one two three four five six seven now"},
        {"555 1234 567", "555 1234 567"},
        {"3.14159", "3.14159"},
        {"3.141592", "three one four one five nine two"},
        {"Dial 911!", "Dial nine one one!"},
        {"Dial 912!", "Dial 912!"},
        {"Dial 9110!", "Dial 9110!"},
        {"Try 988, then 112.", "Try nine eight eight, then one one two."},
        {"Sgt. Pepper", "Sergeant Pepper"},
        {"sgt. pepper", "sgt. pepper"},
        {"SGT. JONES", "Sergeant Jones"},
        {"Ask Prof. Lee and Capt. Roe.", "Ask Professor Lee and Captain Roe."},
        {"THE FBI AGENT", "The FBI Agent"},
        {"DON'T", "Don't"},
        {"WON’T STOP", "Won’t Stop"},
        {"OK", "Ok"},
        {"I", "I"},
        {"McDONALD", "McDONALD"},
        {"NGUYỄN waves to Đặng.", "Nguyen waves to Dang."},
        {"NYPD at 555-0199 asks for DET. KANE", "NYPD at five five five zero one nine nine asks for Detective Kane"},
        {"Call ٥٥٥-١٢٣٤ now.", "Call five five five one two three four now."},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(prepareSpeechText(c.input), c.result) << c.input.toStdString();
}

TEST(SpeechTextPreparationTest, NamesAVoiceWouldSpellOutAreReadByTheirBaseLetters)
{
    struct Case
    {
        QString input;
        QString language;
        QString result;
    };
    // The language decides: "vi", with or without a region, keeps its letters, and the English
    // tags fold them. Folding does not strip each accent it meets, since José, Wałęsa and even
    // Dương pass unchanged.
    const Case cases[] = {
        {"Nguyễn walks in.", "en-GB", "Nguyen walks in."},
        {"Trần, Phạm, Huỳnh and Quốc", "en", "Tran, Pham, Huynh and Quoc"},
        {"ĐẶNG", "en-US", "DANG"},
        {"Nguyễn walks in.", "vi", "Nguyễn walks in."},
        {"Nguyễn walks in.", "vi-VN", "Nguyễn walks in."},
        {"José, Müller, Zoë, Dvořák, Wałęsa, Dương", "en", "José, Müller, Zoë, Dvořák, Wałęsa, Dương"},
        {"", "en", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(foldUnspokenLetters(c.input, c.language), c.result) << c.input.toStdString() << " " << c.language.toStdString();
}

TEST(SpeechTextPreparationTest, SpellDigitsSaysTheDigitsOfEveryScript)
{
    struct Case
    {
        QString input;
        QString result;
    };
    // Whatever is not a decimal digit is dropped, so a text without digits gives an empty result.
    // The mathematical digit takes two UTF-16 units, which means the text must be read by code
    // point and not by QChar.
    const Case cases[] = {
        {"(555) 12", "five five five one two"},
        {"no digits", ""},
        {"0-9", "zero nine"},
        {"٣4", "three four"},            // an Arabic-Indic three
        {"०७", "zero seven"},            // Devanagari
        {"\U0001D7D9", "one"},          // a mathematical digit beyond the basic plane
        {"½ Ⅳ", ""},                     // numbers that are not decimal digits
    };
    for (const Case &c : cases)
        EXPECT_EQ(spellDigits(c.input), c.result) << c.input.toStdString();
}

TEST(SpeechTextPreparationTest, PhoneRuleLeavesShortOrUnpunctuatedRunsAlone)
{
    struct Case
    {
        QString input;
        QString result;
    };
    // In the last case the line break inside the number disappears with the hyphen, while the one
    // before it survives.
    const Case cases[] = {
        {"Room 12-34", "Room 12-34"},                                   // 4 digits
        {"ID 1234567", "ID 1234567"},                                   // no punctuation
        {"on 2024.01.15", "on two zero two four zero one one five"},   // dates look like numbers too
        {"line\n555-\n1234", "line\nfive five five one two three four"},   // line breaks are white space
    };
    for (const Case &c : cases)
        EXPECT_EQ(spellOutPhoneNumbers(c.input), c.result) << c.input.toStdString();
}
