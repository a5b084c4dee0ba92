/*
 * Builds the group scoreboard and pages through it. build reads the JF_XS settings, loads the
 * stored or built-in background, starts the music and lays out a grid of cards, each a stack of
 * three parts: number, name and score. It then reads the groups into a pager, and showPage writes
 * the current page's groups onto the first cards and hides the rest. The page keys move the pager,
 * pageDown reading the groups again first, and a click on a card's number re-reads that group's
 * total. inp runs build itself before the modal loop.
 */
#include "scoreboardscreen.h"

#include "core/datamodule.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "scoring/scorebook.h"

#include <QKeyEvent>
#include <QLabel>
#include <cmath>

namespace qs {

namespace {

// Every setting this screen reads lives in this section.
const QString kSection = QStringLiteral("JF_XS");
const QString kBuiltInBackground = QStringLiteral("Res/images/团体计分背景.jpg");
// The ribbon across the top of the built-in background.
const QRect kBuiltInRibbon(110, 26, 804, 100);

int number(const Settings &settings, const char *key) { return settings.readInt(kSection, QLatin1String(key)); }

// part is "ZB", "ZM" or "DF"; for "ZM" the prefix is "JF_XS_ZBZMDF_ZM", so the size key is
// "JF_XS_ZBZMDF_ZMSIZE".
CaptionStyle captionStyle(const Settings &settings, const QString &part)
{
    const QString prefix = QStringLiteral("JF_XS_ZBZMDF_") + part;
    CaptionStyle style;
    style.fontName = settings.readString(kSection, prefix + QStringLiteral("NAME"));
    style.size = settings.readInt(kSection, prefix + QStringLiteral("SIZE"));
    style.color = settings.readInt(kSection, prefix + QStringLiteral("COLOR"));
    style.bold = settings.readBold(kSection, prefix + QStringLiteral("BOLD"));
    return style;
}

// A card part: its picture, or without one a stage card behind the caption;
// the caption's font shrinks to fit the part (a long name, a wide score).
PictureButton *makePart(QWidget *stage, const QRect &rect, const QString &picture, const CaptionStyle &style)
{
    auto *part = new PictureButton(stage, rect, picture, style);
    // The card panel is a child of the part and fills it. It ignores the mouse so clicks still
    // reach the part, and it is lowered beneath the caption.
    if (picture.isEmpty()) {
        auto *face = new StagePanel(StageFrame::Card, part);
        face->setGeometry(0, 0, rect.width(), rect.height());
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
        face->lower();
    }
    part->caption()->setContentsMargins(6, 2, 6, 2);
    part->caption()->setFittedFont(part->caption()->font());
    // Parts stay hidden until showPage puts a group on their card.
    part->hide();
    return part;
}

} // namespace

ScoreboardScreen::ScoreboardScreen(StageContext &context, QWidget *parent)
    : StandingsScreen(context, parent)
{
    // The title is also the caption drawn on the built-in background's ribbon.
    setWindowTitle(QStringLiteral("记分"));
}

int ScoreboardScreen::inp()
{
    build();
    // The result is runModal's.
    return runModal();
}

void ScoreboardScreen::build()
{
    const ProgramFolder &folder = context().folder();
    const Settings settings(folder);
    // Without a usable admin row the format stays "0.00".
    if (const auto score = ScoreSettings::fromAdminRow(context().db()))
        m_scoreFormat = score->scoreFormat;

    const QString stored = settings.readString(kSection, QStringLiteral("JF_XS_JF_BJ"));
    // A blank name or a missing file counts as no picture of the screen's own.
    const bool ownPicture = !stored.trimmed().isEmpty() && folder.fileExists(stored);
    loadStretchedPicture(background(), existingPicture(folder, stored, kBuiltInBackground));
    // If neither the stored nor the built-in picture exists, no title is drawn.
    if (!ownPicture && folder.fileExists(kBuiltInBackground)) {
        // The built-in picture leaves its ribbon for the screen's caption.
        auto *title = new StageLabel(windowTitle(), stage());
        title->setGeometry(kBuiltInRibbon);
        title->setAlignment(Qt::AlignCenter);
        title->setContentsMargins(40, 8, 40, 8);
        setCaptionColor(title, stagecolor::ink);
        title->setFittedFont(stageFont(QString(), 40, true));
    }
    // playMusic ignores an empty or missing file.
    playMusic(settings.readFile(kSection, QStringLiteral("JF_XS_JF_YY")));

    const BoardLayout layout = BoardLayout::fromSettings(settings);
    const int top = number(settings, "JF_XS_ZBZMDF_TOP");
    const int rowGap = number(settings, "JF_XS_ZBZMDF_HJ");
    const int colGap = number(settings, "JF_XS_ZBZMDF_LJ");
    // Width and height are kept at least 1, so a card part is never zero-sized.
    const int width = std::max(1, number(settings, "JF_XS_ZBZMDF_K"));
    const int height = std::max(1, number(settings, "JF_XS_ZBZMDF_G"));
    const std::array<QString, 3> parts {QStringLiteral("ZB"), QStringLiteral("ZM"), QStringLiteral("DF")};
    // Index 0 is the number, 1 the name, 2 the score; the name and score share a fallback button.
    const std::array<QString, 3> fallbacks {QStringLiteral("button/组编号按钮.bmp"), QStringLiteral("button/组别名按钮.bmp"),
                                            QStringLiteral("button/组别名按钮.bmp")};
    std::array<QString, 3> pictures;
    std::array<CaptionStyle, 3> styles;
    for (int k = 0; k < 3; ++k) {
        pictures[k] = existingPicture(folder, settings.readString(kSection, QStringLiteral("JF_XS_ZBZMDF_%1BJ").arg(parts[k])),
                                      fallbacks[k]);
        styles[k] = captionStyle(settings, parts[k]);
    }
    // Half the difference between card width and the square number part; e.g. width 200, height 60
    // gives 70, which centres the number over its card.
    const int half = int(std::lround((width - height) / 2.0));
    for (int i = 0; i < layout.rows; ++i) {
        for (int j = 0; j < layout.columns; ++j) {
            std::array<PictureButton *, 3> card {};
            for (int k = 0; k < 3; ++k) {
                // Each part takes height + rowGap, three per card, and each card row adds one
                // extra rowGap. With height 60, rowGap 5 and top 100, card row 0 ends at 290 and
                // card row 1 starts at 300.
                const int y = (height + rowGap) * (3 * i + k) + top + i * rowGap;
                // The number part is height x height. For j = 1, width 200, height 60, colGap 10:
                // the card starts at 220 and the number at 10 + 70 + 3 * 70 = 290, which is 220 +
                // 70.
                const QRect rect = k == 0 ? QRect(colGap + j * (height + colGap) + (2 * j + 1) * half, y, height, height)
                                          : QRect(colGap + j * (width + colGap), y, width, height);
                card[k] = makePart(stage(), rect, pictures[k], styles[k]);
            }
            card[0]->setCursor(Qt::PointingHandCursor);
            PictureButton *numberPart = card[0];
            // The group number is read back from the shown text.
            connect(numberPart, &PictureButton::clicked, this, [this, numberPart] { refreshGroup(numberPart->text().toInt()); });
            // Cards are stored row by row, and card c shows entry c of the page.
            m_cards << card;
        }
    }
    // Added after the cards, so the corner lies above them.
    addClosingCorner();

    // A failed read leaves an empty board; the page size comes from the layout.
    m_groups = readStandingGroups(context().db()).value_or(QList<StandingGroup>());
    m_pager = StandingPager(int(m_groups.size()), layout.perPage());
    showPage();
}

QString ScoreboardScreen::scoreText(double total) const { return formatScore(total, decimalsOfFormat(m_scoreFormat)); }

void ScoreboardScreen::showPage()
{
    const QList<StandingGroup> page = pageOf(m_groups, m_pager);
    for (int c = 0; c < m_cards.size(); ++c) {
        // A card with no group on this page hides all three of its parts.
        const bool used = c < page.size();
        if (used) {
            m_cards[c][0]->setText(QString::number(page[c].groupNo));
            m_cards[c][1]->setText(page[c].name);
            m_cards[c][2]->setText(scoreText(page[c].total));
        }
        for (PictureButton *part : m_cards[c])
            part->setVisible(used);
    }
}

void ScoreboardScreen::pageDown()
{
    // The groups are read again: a change made meanwhile shows.
    m_groups = readStandingGroups(context().db()).value_or(m_groups);
    StandingPager pager(int(m_groups.size()), m_pager.perPage());
    // The new pager starts on the page shown now: with perPage 10 and first 10 that is page 2, so
    // a changed group count never moves the view before the step.
    pager.showPage(m_pager.first() / m_pager.perPage() + 1);
    m_pager = pager;
    m_pager.pageDown();
    showPage();
}

void ScoreboardScreen::pageUp()
{
    // Paging up reuses the groups already read.
    m_pager.pageUp();
    showPage();
}

void ScoreboardScreen::refreshGroup(int groupNo)
{
    const auto groups = readStandingGroups(context().db());
    // A failed read changes nothing.
    if (!groups)
        return;
    for (const StandingGroup &g : *groups) {
        if (g.groupNo != groupNo)
            continue;
        for (const auto &card : m_cards) {
            // Only cards now visible with that number change; a group off the page is left as it
            // is.
            if (card[0]->isVisible() && card[0]->text() == QString::number(groupNo))
                card[2]->setText(scoreText(g.total));
        }
        return;
    }
}

QStringList ScoreboardScreen::shownNumbers() const
{
    QStringList out;
    for (const auto &card : m_cards)
        if (card[0]->isVisibleTo(stage()))
            out << card[0]->text();
    return out;
}

QStringList ScoreboardScreen::shownScores() const
{
    QStringList out;
    for (const auto &card : m_cards)
        if (card[2]->isVisibleTo(stage()))
            out << card[2]->text();
    return out;
}

bool ScoreboardScreen::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        pageUp();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        pageDown();
        return true;
    default:
        // Other keys go to the base, where Esc closes the screen.
        return StandingsScreen::FormKeyDown(event);
    }
}

} // namespace qs
