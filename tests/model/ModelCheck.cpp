// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelCheck.h"

#include "ProgramUnderTest.h"
#include "ReferenceModel.h"

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace model {

namespace {

// The test folder as startingFolder() lays it out.
void layOut(const std::string& folder)
{
    namespace fs = std::filesystem;
    // Entries are made in list order, and opening a file does not create its parent, so a folder
    // has to come before the files inside it.
    for (const FolderEntry& entry : startingFolder()) {
        const fs::path path = fs::path(folder) / entry.path;
        if (entry.folder) {
            fs::create_directories(path);
            continue;
        }
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before the permissions below take writing away.
        std::ofstream(path, std::ios::binary) << entry.bytes;
        if (entry.writeProtected)
            fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
}

// Tells runSequence which steps need the program's own caret handed to the model. The kind is
// tested first because step.key is used as a table index, which is meant for key steps.
bool movesByLayout(const Step& step)
{
    return step.kind == Step::Kind::Key
        && keyTable()[static_cast<std::size_t>(step.key)].effect == KeyRow::Effect::LayoutMove;
}

// --- Random sequences ---------------------------------------------------

class Dice {
public:
    explicit Dice(std::uint64_t seed)
        : engine_(seed)
    {
    }
    // Takes the raw engine output modulo n, so n must be above zero.
    int upTo(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); } // 0 .. n-1
    // Both ends are included: between(9, 30) is 9 + upTo(22), which gives 9 to 30.
    int between(int low, int high) { return low + upTo(high - low + 1); }
    bool chance(int percent) { return upTo(100) < percent; }
    // The list must not be empty, as upTo(0) would divide by zero. The result refers into the
    // list, so when a temporary vector is passed it has to be used within the same statement.
    template <class T>
    const T& pick(const std::vector<T>& items) { return items[static_cast<std::size_t>(upTo(static_cast<int>(items.size())))]; }

private:
    std::mt19937_64 engine_;
};

const std::vector<std::string> names = {"Иван Петров", "", "Пётр Ёлкин", "Zoë 😀", "a/b", "€ № «»", "name.",
                                        "x\u00a0y"};
// "{folder}" is also the folder name that randomSequence gives its planning model, so a sequence
// can be made before a real folder exists.
const std::vector<std::string> folders = {
    "{folder}", "{folder}/", "{folder}/sub", "{folder}/sub/", "{folder}/sub//", "{folder}\\",
    "{folder}/adir\\", "{folder}/plain.txt", "{folder}/missing/", "", "c:", "c:\\", "d:\\texts\\",
    "no such folder", "/", "\\", "Отчёты/"};
const std::vector<std::string> goodFiles = {"a.txt", "b.txt", "sub/c.txt", "Отчёт.txt", "plain.txt"};
const std::vector<std::string> badFiles = {"missing/d.txt", "adir", "plain.txt/e.txt", "locked.txt"};
const std::vector<SaveFault> saveFaults = {SaveFault::CreateTemporary, SaveFault::Flush, SaveFault::Sync,
                                           SaveFault::Rename, SaveFault::SyncFolder};
const std::vector<std::string> clipboardTexts = {"вставка", "x\ny", "😀", "prepared text", ""};
const std::vector<std::string> committed = {"a", "ж", "中", "😀", "€", "\u00a0", "é", "\u00ad"};
const std::vector<Gesture> gestures = {Gesture::Yes, Gesture::No, Gesture::OK, Gesture::Cancel,
                                       Gesture::Escape, Gesture::Enter, Gesture::CloseBox};

// Makes one to three asides, things that happen while a dialog is open: 70 in 100 are ticks, and
// the rest are split evenly between the clipboard being held and being freed. One in five tick
// asides is long, 9 to 30 ticks.
Script randomScript(Dice& dice)
{
    Script script;
    const int asides = dice.between(1, 3);
    for (int i = 0; i < asides; ++i) {
        const int roll = dice.upTo(100);
        if (roll < 70)
            script.push_back(ticksAside(dice.chance(20) ? dice.between(9, 30) : dice.between(1, 8)));
        else if (roll < 85)
            script.push_back(clipboardHeldAside());
        else
            script.push_back(clipboardFreeAside());
    }
    return script;
}

// An empty script means that nothing happens while the dialog is open.
Script maybeScript(Dice& dice, int percent)
{
    return dice.chance(percent) ? randomScript(dice) : Script{};
}

// An answer at a question; leaning towards the one that goes on, so that
// commands get to their later steps often.
Gesture randomGesture(Dice& dice, std::vector<Gesture> goingOn)
{
    // The full list holds the favoured gesture too, so a lone Yes comes up in about 53 of 100
    // answers: 45, plus a seventh of the other 55.
    return dice.chance(45) ? dice.pick(goingOn) : dice.pick(gestures);
}

// Adds the answer to a save dialog. Of 100 rolls, 25 cancel, 40 save to a good path, 17 to a bad
// one, 9 meet a full disk and 9 fail at a chosen stage of the save.
void addSaveAnswer(Step& step, Dice& dice)
{
    const int roll = dice.upTo(100);
    const Script whileOpen = maybeScript(dice, 25);
    if (roll < 25)
        step.cancelSave(whileOpen);
    else if (roll < 65)
        step.saveTo(dice.pick(goodFiles), dice.upTo(2), whileOpen);
    else if (roll < 82)
        step.saveTo(dice.pick(badFiles), dice.upTo(2), whileOpen);
    else if (roll < 91)
        step.saveToFullDisk(dice.pick(goodFiles), dice.between(0, 400), whileOpen);
    else
        step.saveFailingAt(dice.pick(goodFiles), dice.pick(saveFaults), whileOpen);
}

int randomKey(Dice& dice)
{
    // Splits the key table once, on the first call, into keys that insert text and all others.
    // Both lists must end up with an entry, since pick cannot take an empty one.
    static const auto split = [] {
        std::pair<std::vector<int>, std::vector<int>> lists;
        for (std::size_t i = 0; i < keyTable().size(); ++i)
            (keyTable()[i].effect == KeyRow::Effect::Insert ? lists.first : lists.second).push_back(static_cast<int>(i));
        return lists;
    }();
    return dice.chance(60) ? dice.pick(split.first) : dice.pick(split.second);
}

// Rolls one step without knowing the state of the program; randomSequence throws away what does
// not fit. The bounds are running totals out of 1000, so a branch's share is its bound less the
// one before: start() gets 550 - 500 = 50. Keys get 340 here and 140 in the last branch, 480 in
// all.
Step randomStep(Dice& dice)
{
    const int roll = dice.upTo(1000);
    Step step;
    if (roll < 340) {
        step = press(keyTable()[static_cast<std::size_t>(randomKey(dice))].name);
    } else if (roll < 500) {
        // Out of 20 rolls, 12 give a short wait, 5 a medium one, 2 land on or just before 10 or 20
        // ticks, and 1 gives a long run.
        const int kind = dice.upTo(20);
        step = ticks(kind < 12 ? dice.between(1, 5) : kind < 17 ? dice.between(6, 20)
                   : kind < 19 ? dice.pick(std::vector<int>{9, 10, 19, 20}) : dice.between(30, 120));
    } else if (roll < 550) {
        step = start();
    } else if (roll < 590) {
        step = finish();
    } else if (roll < 620) {
        std::string text;
        const int characters = dice.between(1, 3);
        for (int i = 0; i < characters; ++i)
            text += dice.pick(committed);
        step = inputMethod(text);
    } else if (roll < 640) {
        step = clipboardHeld();
    } else if (roll < 670) {
        step = clipboardFree();
    } else if (roll < 690) {
        step = clipboardGets(dice.pick(clipboardTexts));
    } else if (roll < 720) {
        // Leans towards the smallest allowed size: 3 in 10 sizes lie from 0 up to the minimum, 1
        // in 10 within one pixel of it (604, 605 or 606 for the width), and the rest between it
        // and the largest.
        const auto edge = [&dice](int minimum, int largest) {
            const int kind = dice.upTo(10);
            return kind < 3 ? dice.between(0, minimum) : kind < 4 ? minimum + dice.between(-1, 1)
                                                                   : dice.between(minimum, largest);
        };
        step = resize(edge(605, 1400), edge(110, 1000));
    } else if (roll < 765) {
        step = newFile();
        // Whether a question will be asked depends on state not known here, so answers to two
        // questions and a save dialog are always prepared.
        step.answer(randomGesture(dice, {Gesture::Yes}), maybeScript(dice, 25));
        step.answer(randomGesture(dice, {Gesture::Yes}), maybeScript(dice, 25));
        addSaveAnswer(step, dice);
    } else if (roll < 810) {
        step = saveAs();
        addSaveAnswer(step, dice);
    } else if (roll < 815) {
        // Rare, as it ends most sequences.
        step = exitProgram();
        step.answer(randomGesture(dice, {Gesture::OK, Gesture::Enter}), maybeScript(dice, 25));
        step.answer(randomGesture(dice, {Gesture::Yes}), maybeScript(dice, 25));
        addSaveAnswer(step, dice);
    } else if (roll < 845) {
        step = options();
        if (dice.chance(70))
            step.enter(dice.pick(folders), maybeScript(dice, 25));
        else
            step.dismiss(dice.pick(std::vector<Gesture>{Gesture::Cancel, Gesture::Escape, Gesture::CloseBox}),
                         maybeScript(dice, 25));
    } else if (roll < 860) {
        step = about();
        step.answer(dice.pick(std::vector<Gesture>{Gesture::OK, Gesture::Escape, Gesture::Enter, Gesture::CloseBox}),
                    maybeScript(dice, 25));
    } else {
        // Typing is what people do most.
        step = press(keyTable()[static_cast<std::size_t>(randomKey(dice))].name);
    }
    if (step.kind == Step::Kind::New || step.kind == Step::Kind::SaveAs || step.kind == Step::Kind::Exit)
        step.viaShortcut = dice.chance(50);
    // Which steps will raise an error is not known here either, so a step of whatever kind may
    // carry a script for the error box.
    if (dice.chance(8))
        step.onErrorBox(randomScript(dice));
    return step;
}

// --- Shrinking ----------------------------------------------------------

class Shrinker {
public:
    // Keeps the signature of the original difference, so that shrinking cannot drift to a sequence
    // that fails in some other way.
    explicit Shrinker(const Outcome& original)
        : signature_(signatureOf(original))
    {
    }

    bool stillShows(const Sequence& candidate)
    {
        // Counts complete runs: a candidate is played from its opening step in a new folder, which
        // makes this the costly part of shrinking.
        ++runs_;
        const Outcome outcome = runSequence(candidate);
        return outcome.differs && signatureOf(outcome) == signature_;
    }

    // Delta debugging over the steps after the first: drop chunks, then
    // single steps, while the difference stays.
    Sequence dropSteps(Sequence sequence)
    {
        std::size_t pieces = 2;
        while (sequence.size() > 1) {
            // Step 0 opens the program and is never dropped, so chunks are cut from the steps
            // after it.
            const std::size_t body = sequence.size() - 1;
            // Rounds up, so that the pieces cover the whole body: 10 steps in 4 pieces make chunks
            // of 3, 3, 3 and 1.
            const std::size_t chunk = std::max<std::size_t>(1, (body + pieces - 1) / pieces);
            bool dropped = false;
            for (std::size_t from = 1; from < sequence.size(); from += chunk) {
                Sequence candidate = sequence;
                // The last chunk may be shorter than the others, so its end is held to the end of
                // the sequence.
                candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(from),
                                candidate.begin() + static_cast<std::ptrdiff_t>(std::min(from + chunk, candidate.size())));
                if (stillShows(candidate)) {
                    sequence = std::move(candidate);
                    // One piece is gone, so one fewer is left to try. The loop is left because the
                    // chunk size was worked out for the longer sequence.
                    pieces = std::max<std::size_t>(2, pieces - 1);
                    dropped = true;
                    break;
                }
            }
            if (!dropped) {
                // With chunks of one step, each step has been tried alone and none could go, so
                // the search is over.
                if (chunk == 1)
                    break;
                // Cuts finer, with no more pieces than steps. For a body of 10, pieces go 2, 4, 8,
                // 10 and chunks 5, 3, 2, 1, so a search that drops nothing still ends.
                pieces = std::min(body, pieces * 2);
            }
        }
        return sequence;
    }

    // Simpler steps: fewer ticks, fewer asides, no shortcut.
    bool simplify(Sequence& sequence)
    {
        bool changed = false;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            // The variants are a list of their own, held for the whole loop, so replacing the
            // sequence inside it does not disturb them.
            for (const Step& variant : variantsOf(sequence[i])) {
                Sequence candidate = sequence;
                candidate[i] = variant;
                if (stillShows(candidate)) {
                    sequence = std::move(candidate);
                    changed = true;
                }
            }
        }
        // Tells shrink whether another round of dropping steps is worthwhile.
        return changed;
    }

    int runs() const { return runs_; }

private:
    // Appends simpler forms of a script: the empty one, one with each aside left out, and tick
    // asides cut to 1 and to half. Ticks of 8 followed by a held clipboard give five: empty, held
    // alone, 1 and held, 4 and held, and 8 alone. An empty script adds nothing.
    static void simpler(Script& script, std::vector<Script>& out)
    {
        if (script.empty())
            return;
        out.push_back({});
        for (std::size_t k = 0; k < script.size(); ++k) {
            Script fewer = script;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(k));
            out.push_back(fewer);
            if (script[k].kind == Aside::Kind::Ticks && script[k].count > 1) {
                Script less = script;
                less[k].count = 1;
                out.push_back(less);
                less[k].count = script[k].count / 2;
                out.push_back(less);
            }
        }
    }

    // Each variant differs from the step in one place, so a kept variant shows that this one
    // detail was not needed.
    static std::vector<Step> variantsOf(const Step& step)
    {
        std::vector<Step> variants;
        if (step.kind == Step::Kind::Ticks && step.count > 1) {
            // For 20 ticks this tries 1, 10 and 19. The count is above 1 here, so none of them
            // falls to zero.
            for (const int count : {1, step.count / 2, step.count - 1}) {
                Step fewer = step;
                fewer.count = count;
                variants.push_back(fewer);
            }
        }
        if (step.viaShortcut) {
            Step menu = step;
            menu.viaShortcut = false;
            variants.push_back(menu);
        }
        std::vector<Script> scripts;
        Script errorBox = step.whileErrorBoxOpen;
        simpler(errorBox, scripts);
        for (const Script& script : scripts) {
            Step v = step;
            v.whileErrorBoxOpen = script;
            variants.push_back(v);
        }
        // Each answered dialog's while-open script, made simpler one at a time.
        const auto simplerScripts = [&](auto answers) {
            // Takes a pointer to a member, so that the same code serves the three answer lists,
            // whose elements need only have a whileOpen script.
            for (std::size_t a = 0; a < (step.*answers).size(); ++a) {
                std::vector<Script> options;
                Script current = (step.*answers)[a].whileOpen;
                simpler(current, options);
                for (const Script& script : options) {
                    Step v = step;
                    (v.*answers)[a].whileOpen = script;
                    variants.push_back(v);
                }
            }
        };
        simplerScripts(&Step::messages);
        simplerScripts(&Step::inputs);
        simplerScripts(&Step::saves);
        return variants;
    }

    std::string signature_;
    int runs_ = 0;
};

} // namespace

// Plays a sequence on the program and the model side by side, comparing them before the first step
// and after each one taken. It stops at the first difference, or when either side has ended, and
// the outcome keeps the last pair of observations.
Outcome runSequence(const Sequence& sequence)
{
    // Declared before the program, so it is destroyed after it: the folder is still there while
    // the program shuts down.
    QTemporaryDir temporary;
    const std::string folder = temporary.path().toStdString();
    layOut(folder);

    ProgramUnderTest program(folder);
    ReferenceModel reference(folder);
    Outcome outcome;
    const auto compare = [&] {
        outcome.program = program.observe();
        markCredits(outcome.program);
        outcome.model = reference.observe();
        if (outcome.program == outcome.model)
            return false;
        outcome.fields = differences(outcome.program, outcome.model);
        if (outcome.fields.empty())
            outcome.fields.push_back("a detail not shown");
        outcome.differs = true;
        return outcome.differs;
    };
    if (compare())
        return outcome;
    for (const Step& step : sequence) {
        // The model decides what is possible. Dropping steps while shrinking can leave later ones
        // that no longer fit; they are passed over and not counted.
        if (!reference.canTake(step))
            continue;
        ++outcome.stepsTaken;
        program.take(step);
        reference.take(step);
        // The model is given the program's caret here, before the comparison, as it does not work
        // out line layout itself.
        if (movesByLayout(step) && !reference.readOnly()) {
            const auto [anchor, position] = program.caret();
            reference.caretMovedByLayout(anchor, position);
        }
        if (step.kind == Step::Kind::Resize) {
            // The window system has a smallest window of its own, below the
            // program's minimum; a size asked below it ends up there.
            const auto [width, height] = program.windowSize();
            // Asked for a width of 300 and given 400, the model is told 400. A result narrower
            // than asked, or of 605 and more, is not passed on: the model gets the size asked for,
            // and the comparison judges the rest.
            reference.windowResizedTo(width >= step.width && width < 605 ? width : step.width,
                                      height >= step.height && height < 110 ? height : step.height);
        }
        // The comparison comes first, so that a step which ends the program is checked as well.
        if (compare() || reference.ended() || program.ended())
            break;
    }
    return outcome;
}

// Plans a sequence against the model alone, without running the program. maxSteps does not count
// the opening step, so the result has at most maxSteps + 1 steps.
Sequence randomSequence(std::uint64_t seed, int maxSteps, const std::set<std::string>& avoid)
{
    Dice dice(seed);
    ReferenceModel planner("{folder}");
    Sequence sequence;

    Step first = dice.chance(80) ? open(dice.pick(names), maybeScript(dice, 30))
                                 : open(std::nullopt, maybeScript(dice, 30));
    if (first.inputs.front().accepted == false)
        first.inputs.front().dismissal = dice.pick(std::vector<Gesture>{Gesture::Cancel, Gesture::Escape, Gesture::CloseBox});
    if (dice.chance(4)) {
        // A clock that has run for years, close to where the counters wrap.
        first.clockRan(dice.pick(std::vector<std::int32_t>{2147483640, -5, 2147483646}),
                       dice.pick(std::vector<std::int32_t>{2147483645, -3, 2147483647, 1}));
    }
    if (dice.chance(8))
        first.onErrorBox(randomScript(dice));
    // The planner has to take the opening step before the loop, since canTake judges later steps
    // by the state it leaves.
    planner.take(first);
    sequence.push_back(first);

    int attempts = 0;
    // Rejected steps count as attempts, so the loop ends even when hardly anything fits: with
    // maxSteps at 50, after 1000 tries at the latest.
    while (static_cast<int>(sequence.size()) <= maxSteps && !planner.ended() && attempts < maxSteps * 20) {
        ++attempts;
        Step step = randomStep(dice);
        if (!planner.canTake(step))
            continue;
        if (step.kind == Step::Kind::Key && avoid.contains(keyTable()[static_cast<std::size_t>(step.key)].name))
            continue;
        // A character to be avoided could also arrive through the input method, so text containing
        // what an avoided key types is rejected too. Names not in the key table are ignored.
        if (step.kind == Step::Kind::InputMethod && std::any_of(avoid.begin(), avoid.end(), [&step](const std::string& name) {
                const int key = keyIndex(name);
                return key >= 0 && step.text.find(keyTable()[static_cast<std::size_t>(key)].text.toStdString()) != std::string::npos;
            }))
            continue;
        // The planner takes the step before it is moved into the sequence, as it is not to be read
        // afterwards.
        planner.take(step);
        sequence.push_back(std::move(step));
    }
    return sequence;
}

// Cuts the tail, drops steps, then simplifies what is left. A simpler step can make others
// needless, so dropping is repeated after each successful round, four at the most.
Sequence shrink(const Sequence& sequence, const Outcome& original)
{
    Shrinker shrinker(original);
    // stepsTaken leaves out steps that were passed over, so this prefix may end before the
    // difference shows. The check below then goes back to the whole sequence.
    Sequence shortest(sequence.begin(), sequence.begin() + static_cast<std::ptrdiff_t>(std::min(sequence.size(), original.stepsTaken + 1)));
    // Steps after the one that showed the difference do not matter.
    if (!shrinker.stillShows(shortest))
        shortest = sequence;
    shortest = shrinker.dropSteps(shortest);
    for (int pass = 0; pass < 4 && shrinker.simplify(shortest); ++pass)
        shortest = shrinker.dropSteps(shortest);
    return shortest;
}

std::string signatureOf(const Outcome& outcome)
{
    // Dialogs and files are each reduced to one word, and the set sorts and removes repeats: two
    // differing files and a dialog give "dialogs, files". A shrunken sequence therefore matches
    // even if a different file or dialog is affected.
    std::set<std::string> kinds;
    for (const std::string& field : outcome.fields)
        kinds.insert(field.rfind("dialog ", 0) == 0 ? "dialogs" : field.rfind("file ", 0) == 0 ? "files" : field);
    std::string signature;
    for (const std::string& kind : kinds)
        signature += (signature.empty() ? "" : ", ") + kind;
    return signature;
}

// The outcome must come from running the shrunken sequence, since the report presents it as the
// state after that sequence's last step.
std::string differenceReport(const std::string& origin, const Sequence& shrunken, const Outcome& outcome)
{
    std::ostringstream out;
    out << "The program and the model differ (" << signatureOf(outcome) << ").\n"
        << origin << "\n"
        << "Shortest sequence that still shows it (" << shrunken.size() << " steps):\n"
        << describe(shrunken)
        << "After its last step, program and model:\n"
        << sideBySide(outcome.program, outcome.model);
    return out.str();
}

} // namespace model
