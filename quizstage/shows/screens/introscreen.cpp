/*
 * Shows contestants or judges one at a time: a title, a photo, an introduction and a row of
 * clickable numbers. prepare reads the people, starts an IntroCursor over them and loads the
 * module's background. It builds each part only when its layout entry (标题, 照片, 介绍, 编号) exists.
 * Clicks on a number, showNumber, and next or previous from the keys all move the cursor and then
 * call showPerson. showPerson loads that person's photo and introduction and moves the selection
 * frame. A part missing from the layout stays an empty list, which showPerson and the getters
 * treat as nothing to show.
 */
#include "introscreen.h"

#include "showkit.h"

#include "core/layoutstore.h"
#include "core/numbers.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"

#include <QKeyEvent>

namespace qs {

namespace {

// The display name of a module: FName after its two-digit code, else the
// module's own name.
QString displayName(const TGNMK &module, const QString &key)
{
    // mid(2) drops the first two characters, so "07 选手介绍" gives "选手介绍". A name of two characters
    // or fewer, or one with only spaces after them, falls back to key.
    const QString name = module.FName.mid(2).trimmed();
    return name.isEmpty() ? key : name;
}

void setHover(StageLabel *caption, const QColor &normal)
{
    // The caption turns red while the mouse is over it and returns to the layout color when the
    // mouse leaves. Both connections use the caption as context, so they end when the caption
    // does.
    QObject::connect(caption, &StageLabel::entered, caption, [caption] { setCaptionColor(caption, Qt::red); });
    QObject::connect(caption, &StageLabel::left, caption, [caption, normal] { setCaptionColor(caption, normal); });
}

} // namespace

TF_XSJE::TF_XSJE(StageContext &context, PeopleTable table, QWidget *parent)
    : StageScreen(context, parent)
    , m_table(table)
{
    setWindowTitle(table == PeopleTable::Contestants ? QStringLiteral("选手介绍") : QStringLiteral("评委介绍"));
}

int TF_XSJE::inp(const QString &key)
{
    prepare(key);
    return runModal();
}

void TF_XSJE::prepare(const QString &key)
{
    QSqlDatabase db = context().db();
    // A failed read leaves no people, and the cursor then runs over zero entries.
    m_people = readPeople(db, m_table).value_or(QList<IntroPerson>());
    m_cursor = IntroCursor(int(m_people.size()));

    TGNMK module;
    ReadGNMK(db, key, dm().ShengYin.JS_JM_JSFS, module);
    dm().CurrentFunction = module;
    ShowBackground(context().folder(), module, background(), context().sound);
    const int code = screenCodeOf(module.FName);
    // Layouts are keyed by the screen code taken from FName when there is one, otherwise by key
    // itself.
    const QString layoutKey = code >= 0 ? QString::number(code) : key;

    // A double click on the background closes.
    auto *catcher = new StageCatcher(stage(), stage()->rect());
    // Closing needs a double click, so single clicks on the background do nothing.
    catcher->setCursor(Qt::ArrowCursor);
    connect(catcher, &StageCatcher::doubleClicked, this, [this] { done(0); });

    TShuXing style;
    // style is reused for each part. The photo layout is kept apart in m_photoStyle because
    // showPerson needs its cell size later.
    if (ReadSX(db, layoutKey, QStringLiteral("标题"), style)) {
        m_titles = BuildCells(style, stage(), context().folder());
        const QFont base = stageFont(style.FontName, style.FontSize, style.Bold);
        for (int r = 0; r < m_titles.captions.size(); ++r)
            for (int c = 0; c < m_titles.captions[r].size(); ++c) {
                StageLabel *caption = m_titles.captions[r][c];
                // Auto size is off, so each caption keeps its layout rectangle.
                caption->setAutoSize(false);
                caption->setGeometry(cellRect(style, r, c));
                caption->setAlignment(Qt::AlignCenter);
                caption->setFittedFont(base);
                // Every title cell shows the same module name.
                caption->setText(displayName(module, key));
            }
    }

    if (ReadSX(db, layoutKey, QStringLiteral("照片"), m_photoStyle)) {
        // A card behind each photo cell, then the cells.
        for (int r = 0; r < m_photoStyle.Rows; ++r)
            for (int c = 0; c < m_photoStyle.Cols; ++c) {
                // The cards are created before the photo cells, so the cells stack above them.
                auto *card = new StagePanel(StageFrame::Card, stage());
                card->setGeometry(cellRect(m_photoStyle, r, c).adjusted(-10, -10, 10, 10));
                card->show();
            }
        m_photos = BuildCells(m_photoStyle, stage(), context().folder());
        for (const auto &row : m_photos.pictures)
            for (QLabel *picture : row) {
                // Photos are not stretched; showPerson decides their size.
                picture->setScaledContents(false);
                picture->setAlignment(Qt::AlignCenter);
            }
    }

    if (ReadSX(db, layoutKey, QStringLiteral("介绍"), style)) {
        for (int r = 0; r < style.Rows; ++r)
            for (int c = 0; c < style.Cols; ++c) {
                // Each board reaches 14 px beyond its text cell at the sides and 12 px above and
                // below.
                auto *board = new StagePanel(StageFrame::Board, stage());
                board->setGeometry(cellRect(style, r, c).adjusted(-14, -12, 14, 12));
                board->show();
            }
        m_intros = BuildCells(style, stage(), context().folder());
        m_introFont = stageFont(style.FontName, style.FontSize, style.Bold);
        for (int r = 0; r < m_intros.captions.size(); ++r)
            for (int c = 0; c < m_intros.captions[r].size(); ++c) {
                StageLabel *caption = m_intros.captions[r][c];
                caption->setAutoSize(false);
                caption->setGeometry(cellRect(style, r, c));
                caption->setWordWrap(true);
                caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                setCaptionColor(caption, stagecolor::ink);
                caption->setFittedFont(m_introFont);
            }
    }

    if (ReadSX(db, layoutKey, QStringLiteral("编号"), style)) {
        // layoutNumberRow maps cells to people. A cell with no person (−1) hides its panel, so
        // spare cells stay empty.
        const NumberRow row = layoutNumberRow(style, int(m_people.size()));
        // The selection is created before the number panels and starts hidden; showPerson places
        // it under the chosen panel.
        m_selection = new StagePanel(StageFrame::Winner, stage());
        m_selection->hide();
        m_numbers = BuildCells(row.style, stage(), context().folder());
        m_cellPerson = row.persons;
        int cell = 0;
        for (int r = 0; r < m_numbers.panels.size(); ++r)
            for (int c = 0; c < m_numbers.panels[r].size(); ++c, ++cell) {
                QFrame *panel = m_numbers.panels[r][c];
                const int person = row.persons.value(cell, -1);
                panel->setVisible(person >= 0);
                if (person < 0)
                    continue;
                StageLabel *caption = m_numbers.captions[r][c];
                caption->setText(QString::number(m_people.at(person).number));
                caption->setFittedFont(stageFont(style.FontName, style.FontSize, style.Bold));
                setHover(caption, colorFromStored(style.FontColor));
                // showPerson runs when select succeeds or when the person is already current.
                // Otherwise the click does nothing.
                connect(caption, &StageLabel::clicked, this, [this, person] {
                    if (m_cursor.select(person) || m_cursor.current() == person)
                        showPerson(person);
                });
            }
    }

    addCloseArea(this, QRect(kStageWidth - 73, kStageHeight - 65, 105, 33));
    // When the cursor's index is out of range, showPerson clears every part.
    showPerson(m_cursor.current());
}

void TF_XSJE::showPerson(int index)
{
    const bool valid = index >= 0 && index < m_people.size();
    QImage photo;
    if (valid && !m_photos.pictures.isEmpty()) {
        // The cell size is kept at least 1×1, so decodePhoto never gets a zero size.
        const QSize cell(std::max(1, m_photoStyle.Width), std::max(1, m_photoStyle.Height));
        photo = decodePhoto(readPhoto(context().db(), m_table, m_people.at(index).number), cell);
        // Only a photo smaller than the cell in both directions is scaled up, keeping its aspect;
        // 200×150 in a 400×400 cell becomes 400×300. Other photos stay as decodePhoto returned
        // them.
        if (!photo.isNull() && photo.width() < cell.width() && photo.height() < cell.height())
            photo = photo.scaled(cell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Every photo cell shows the same photo.
    for (const auto &row : m_photos.pictures)
        for (QLabel *picture : row) {
            // No photo, or one that does not decode: the cell stays empty.
            picture->clear();
            if (!photo.isNull())
                picture->setPixmap(QPixmap::fromImage(photo));
        }
    for (const auto &row : m_intros.captions)
        for (StageLabel *caption : row)
            caption->setText(valid ? m_people.at(index).introduction : QString());

    // Without a number row there is no selection to move.
    if (!m_selection)
        return;
    m_selection->hide();
    int cell = 0;
    for (const auto &row : m_numbers.panels)
        for (QFrame *panel : row) {
            // The selection goes 9 px around the panel whose cell maps to the shown person and
            // sits under it, so the panel is drawn over it.
            if (valid && m_cellPerson.value(cell, -1) == index) {
                m_selection->setGeometry(panel->geometry().adjusted(-9, -9, 9, 9));
                m_selection->show();
                m_selection->stackUnder(panel);
            }
            ++cell;
        }
}

// The search is by the person's number, not the index, and the first match wins. The result of
// select is ignored, so the person is shown either way.
bool TF_XSJE::showNumber(int number)
{
    for (int i = 0; i < m_people.size(); ++i)
        if (m_people.at(i).number == number) {
            m_cursor.select(i);
            showPerson(i);
            return true;
        }
    return false;
}

bool TF_XSJE::next()
{
    // At either end the cursor does not move, and nothing is redrawn.
    if (!m_cursor.next())
        return false;
    showPerson(m_cursor.current());
    return true;
}

bool TF_XSJE::previous()
{
    if (!m_cursor.previous())
        return false;
    showPerson(m_cursor.current());
    return true;
}

// Every title cell holds the same text, so the first one stands for all.
QString TF_XSJE::titleText() const
{
    return m_titles.captions.isEmpty() || m_titles.captions.first().isEmpty() ? QString()
                                                                              : m_titles.captions.first().first()->text();
}

QStringList TF_XSJE::shownNumbers() const
{
    QStringList out;
    // Panels hidden for spare cells are skipped.
    for (int r = 0; r < m_numbers.panels.size(); ++r)
        for (int c = 0; c < m_numbers.panels[r].size(); ++c)
            if (m_numbers.panels[r][c]->isVisibleTo(stage()))
                out << m_numbers.captions[r][c]->text();
    return out;
}

int TF_XSJE::currentNumber() const
{
    const int i = m_cursor.current();
    // Returns −1 when the cursor points at no person.
    return i >= 0 && i < m_people.size() ? m_people.at(i).number : -1;
}

QString TF_XSJE::introductionText() const
{
    return m_intros.captions.isEmpty() || m_intros.captions.first().isEmpty() ? QString()
                                                                              : m_intros.captions.first().first()->text();
}

// A null pixmap means showPerson cleared the cell because there was no photo or it did not decode.
bool TF_XSJE::photoShown() const
{
    if (m_photos.pictures.isEmpty() || m_photos.pictures.first().isEmpty())
        return false;
    return !m_photos.pictures.first().first()->pixmap().isNull();
}

// Escape closes, PageDown or Right moves forward, and PageUp or Left moves back. Other keys go to
// StageScreen.
bool TF_XSJE::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(0);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        next();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        previous();
        return true;
    default:
        return StageScreen::FormKeyDown(event);
    }
}

} // namespace qs
