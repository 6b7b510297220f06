// SPDX-License-Identifier: GPL-3.0-or-later
#include "Observation.h"

#include <iomanip>
#include <set>
#include <sstream>

namespace model {

namespace {

// Only gives names for display. The strings end up in the field values that differences()
// compares, so two buttons sharing one name would be taken for the same button.
const char* buttonName(Button button)
{
    switch (button) {
    case Button::Yes: return "Yes";
    case Button::No: return "No";
    case Button::OK: return "OK";
    case Button::Cancel: return "Cancel";
    }
    // The switch covers each enumerator of Button, so only a value outside the enumeration gets
    // here.
    return "?";
}

// Printable text: control characters and bytes that are not valid UTF-8
// are shown as escapes.
std::string escaped(const std::string& text)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r')
            out << "\\r";
        else if (byte == '\n')
            out << "\\n";
        else if (byte == '\\')
            out << "\\\\";
        else if (byte < 0x20 || byte == 0x7f)
            out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int(byte) << std::dec;
        else if (byte < 0x80)
            out << text[i];
        else {
            // A whole UTF-8 sequence is shown as it is, anything else as bytes.
            const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 0;
            // The length is tested before the loop so that text[i + k] stays inside the string
            // when a sequence is cut off at the end. A byte from 0x80 to 0xbf can't start a
            // sequence: its length is 0, so it is not valid here.
            bool valid = length > 0 && i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k)
                valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
            if (valid) {
                out << text.substr(i, length);
                // The loop's own ++i steps over the last byte. For a two-byte letter such as 0xd0
                // 0x96, i moves by 1 here and by 1 there.
                i += length - 1;
            } else {
                // Only this one byte is consumed, so the bytes after it are judged afresh. The
                // width holds for one output only and must be set each time, while hex stays on
                // until std::dec takes it back.
                out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int(byte) << std::dec;
            }
        }
    }
    return out.str();
}

// Report files are Windows-1251: shown byte by byte, Latin as it is.
std::string bytesShown(const std::string& bytes)
{
    // A backslash is written as \x5c, so a backslash in the result always starts an escape. The
    // letter Ж, byte 0xc6 in Windows-1251, is shown as: 1 bytes "\xc6".
    std::ostringstream out;
    out << bytes.size() << " bytes \"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r')
            out << "\\r";
        else if (byte == '\n')
            out << "\\n";
        else if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            out << c;
        else
            out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int(byte) << std::dec;
    }
    out << "\"";
    return out.str();
}

// The string returned is what gets compared for a dialog, so a member that its branch doesn't
// write takes no part. The default and escape buttons, for example, count for confirmations and
// warnings but not for error boxes.
std::string shown(const DialogRecord& d)
{
    std::ostringstream out;
    // With the flag set, the text is replaced by a fixed phrase, so two credits dialogs agree
    // whatever names they hold. Prompts and save dialogs write d.text itself and ignore the flag.
    const std::string text = d.credits ? std::string("<the credits>") : escaped(d.text);
    switch (d.kind) {
    case DialogRecord::Kind::Confirmation:
    case DialogRecord::Kind::Warning: {
        out << (d.kind == DialogRecord::Kind::Confirmation ? "confirmation" : "warning") << " \""
            << escaped(d.caption) << "\" \"" << text << "\" [";
        // The buttons are written in their stored order, so [Yes No] and [No Yes] count as
        // different.
        for (std::size_t i = 0; i < d.buttons.size(); ++i)
            out << (i > 0 ? " " : "") << buttonName(d.buttons[i]);
        out << "] Enter=" << buttonName(d.defaultButton) << " Esc=" << buttonName(d.escapeButton);
        break;
    }
    case DialogRecord::Kind::Error:
        out << "error box \"" << escaped(d.caption) << "\" \"" << text << "\" [";
        for (std::size_t i = 0; i < d.buttons.size(); ++i)
            out << (i > 0 ? " " : "") << buttonName(d.buttons[i]);
        out << "]";
        break;
    case DialogRecord::Kind::Input:
        out << "prompt \"" << escaped(d.caption) << "\" \"" << escaped(d.text) << "\" default \""
            << escaped(d.defaultText) << "\"";
        break;
    case DialogRecord::Kind::Save: {
        out << "save dialog \"" << escaped(d.text) << "\" in \"" << escaped(d.directory) << "\" proposing \""
            << escaped(d.fileName) << "\" type " << d.filterIndex << " ext \"" << d.defaultSuffix << "\""
            << (d.confirmOverwrite ? " asks before replacing" : " replaces silently") << " types";
        for (const std::string& name : d.filterNames)
            out << " \"" << name << "\"";
        break;
    }
    }
    return out.str();
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

} // namespace

bool looksLikeCredits(const std::string& text)
{
    // The two spaces before the last word are part of the match, and so is the line break.
    const std::string first = "Эту программу  сделал\n";
    if (text.compare(0, first.size(), first) != 0)
        return false;
    const std::string rest = text.substr(first.size());
    const std::size_t breakAt = rest.find('\n');
    if (breakAt == std::string::npos)
        return false;
    const std::string second = rest.substr(0, breakAt);
    const std::string third = rest.substr(breakAt + 1);
    // The size test must come before the two compares: 4 bytes of opening and 2 of closing need at
    // least 6, so the two can't overlap and size() - 2 can't wrap below zero. The shortest third
    // line accepted is three spaces, "[" and "] ". A further line break means a fourth line and is
    // refused.
    return second.find(" aka ") != std::string::npos && third.size() >= 6 && third.compare(0, 4, "   [") == 0
        && third.compare(third.size() - 2, 2, "] ") == 0 && third.find('\n') == std::string::npos;
}

void markCredits(Observation& observation)
{
    for (DialogRecord& dialog : observation.dialogs) {
        // Only warnings qualify; the same text in another kind of dialog is still compared word
        // for word. A second call changes nothing, since the cleared text no longer matches and
        // the flag stays set.
        if (dialog.kind == DialogRecord::Kind::Warning && looksLikeCredits(dialog.text)) {
            dialog.credits = true;
            dialog.text.clear();
        }
    }
}

// Both differences() and sideBySide() work from this list alone, so a new member of Observation is
// compared only once it has an entry here. Names must be unique, because asMap() keeps one value
// for each.
std::vector<Field> fieldsOf(const Observation& o)
{
    std::vector<Field> fields = {
        {"Running", std::to_string(o.running)},
        {"TickCount", std::to_string(o.tickCount)},
        {"ElapsedSeconds", std::to_string(o.elapsedSeconds)},
        {"editor text", "\"" + escaped(o.text) + "\""},
        {"editor text length", std::to_string(o.textLength)},
        {"editor ReadOnly", yesNo(o.readOnly)},
        {"Start shown", yesNo(o.startShown)},
        {"Finish shown", yesNo(o.finishShown)},
        {"Label1 (count)", "\"" + escaped(o.count) + "\""},
        {"Label2 (seconds)", "\"" + escaped(o.seconds) + "\""},
        {"Label3 (rate)", "\"" + escaped(o.rate) + "\""},
        {"UserName", "\"" + escaped(o.userName) + "\""},
        {"save Title", "\"" + escaped(o.saveTitle) + "\""},
        {"save FileName", "\"" + escaped(o.saveFileName) + "\""},
        {"save InitialDir", "\"" + escaped(o.saveInitialDir) + "\""},
        {"save file type", std::to_string(o.saveFilterIndex)},
        {"window", std::to_string(o.width) + " x " + std::to_string(o.height)},
        {"editor bounds", std::to_string(o.editorLeft) + ", " + std::to_string(o.editorTop) + ", "
                              + std::to_string(o.editorWidth) + " x " + std::to_string(o.editorHeight)},
        {"caption label tops", std::to_string(o.captionTops[0]) + " " + std::to_string(o.captionTops[1]) + " "
                                   + std::to_string(o.captionTops[2])},
        {"value label tops", std::to_string(o.valueTops[0]) + " " + std::to_string(o.valueTops[1]) + " "
                                 + std::to_string(o.valueTops[2])},
        {"button tops", std::to_string(o.buttonTops[0]) + " " + std::to_string(o.buttonTops[1])},
        {"clipboard", "\"" + escaped(o.clipboard) + "\""},
        {"program ended", o.terminateRequests == 0 ? "no" : "yes (" + std::to_string(o.terminateRequests) + ")"},
    };
    // The map yields the paths in sorted order, whatever order the files were made in. For a
    // folder only its presence counts.
    for (const auto& [path, bytes] : o.files)
        fields.push_back({"file " + path, path.ends_with('/') ? "folder" : bytesShown(bytes)});
    fields.push_back({"dialogs shown", std::to_string(o.dialogs.size())});
    // Dialogs are paired by position, numbered from 1. With 2 on one side and 3 on the other,
    // "dialogs shown" differs and so does "dialog 3", which one side lacks. An extra dialog early
    // on shifts all those after it.
    for (std::size_t i = 0; i < o.dialogs.size(); ++i)
        fields.push_back({"dialog " + std::to_string(i + 1), shown(o.dialogs[i])});
    return fields;
}

namespace {

std::map<std::string, std::string> asMap(const std::vector<Field>& fields)
{
    std::map<std::string, std::string> map;
    for (const Field& field : fields)
        map[field.name] = field.value;
    return map;
}

// The names of both, in the order of the first, then the second's extras.
std::vector<std::string> unionOfNames(const std::vector<Field>& a, const std::vector<Field>& b)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto* fields : {&a, &b})
        for (const Field& field : *fields)
            if (seen.insert(field.name).second)
                names.push_back(field.name);
    return names;
}

} // namespace

std::vector<std::string> differences(const Observation& program, const Observation& model)
{
    const std::vector<Field> p = fieldsOf(program);
    const std::vector<Field> m = fieldsOf(model);
    const auto pm = asMap(p);
    const auto mm = asMap(m);
    std::vector<std::string> differing;
    for (const std::string& name : unionOfNames(p, m)) {
        const auto pi = pm.find(name);
        const auto mi = mm.find(name);
        // A field that only one side has, such as a file only the program wrote, is a difference.
        // The end() tests come first because an end iterator must not be dereferenced.
        if (pi == pm.end() || mi == mm.end() || pi->second != mi->second)
            differing.push_back(name);
    }
    return differing;
}

std::string sideBySide(const Observation& program, const Observation& model)
{
    const std::vector<Field> p = fieldsOf(program);
    const std::vector<Field> m = fieldsOf(model);
    const auto pm = asMap(p);
    const auto mm = asMap(m);
    std::ostringstream out;
    for (const std::string& name : unionOfNames(p, m)) {
        const auto pi = pm.find(name);
        const auto mi = mm.find(name);
        const std::string pv = pi == pm.end() ? "(none)" : pi->second;
        const std::string mv = mi == mm.end() ? "(none)" : mi->second;
        // Only files and dialogs can be missing on one side, and their values never read "(none)",
        // so the fields marked here are the ones differences() names.
        if (pv == mv) {
            out << "     " << name << ": " << pv << "\n";
        } else {
            out << "  >> " << name << ":\n"
                << "       program: " << pv << "\n"
                << "       model:   " << mv << "\n";
        }
    }
    return out.str();
}

} // namespace model
