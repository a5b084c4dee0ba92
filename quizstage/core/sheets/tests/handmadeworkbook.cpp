#include "handmadeworkbook.h"

namespace sheetfixtures {

namespace {

// The package parts every hand-made workbook shares.
const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>)";
const QByteArray kPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// Two sheets, the second one active; the relationship ids cross the file
// names on purpose, so only the relationships find the right part.
const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr/>
<bookViews><workbookView xWindow="0" yWindow="0" activeTab="1"/></bookViews>
<sheets><sheet name="说明" sheetId="1" r:id="rId7"/><sheet name="题库" sheetId="2" r:id="rId3"/></sheets>
</workbook>)";
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";
// Plain, rich-text runs, and a phonetic hint that is not part of the text.
const QByteArray kSharedStrings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>题目</t></si>
<si><r><rPr><b/></rPr><t>加</t></r><r><t xml:space="preserve">分 &amp; 扣分</t></r></si>
<si><t>汉字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh></si>
</sst>)";
const QByteArray kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="9"/><xf numFmtId="14"/></cellXfs>
</styleSheet>)";
const QByteArray kActiveSheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>内联</t></is></c></row>
<row r="2"><c r="A2"><v>12</v></c><c r="B2" s="1"><v>3.5</v></c><c r="C2" s="2"><v>0.855</v></c><c r="D2" s="3"><v>45352</v></c></row>
<row><c t="s"><v>2</v></c><c t="b"><v>1</v></c><c t="str"><f>A1</f><v>公式</v></c></row>
<row r="5"><c r="C5" t="inlineStr"><is><r><t>富</t></r><r><rPr><i/></rPr><t>文本</t></r></is></c></row>
</sheetData>
</worksheet>)";
const QByteArray kOtherSheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData>
</worksheet>)";

} // namespace

QList<Entry> handMadeWorkbook()
{
    return {{QStringLiteral("[Content_Types].xml"), kContentTypes},
            {QStringLiteral("_rels/.rels"), kPackageRels},
            {QStringLiteral("xl/workbook.xml"), kWorkbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
            {QStringLiteral("xl/sharedStrings.xml"), kSharedStrings},
            {QStringLiteral("xl/styles.xml"), kStyles},
            {QStringLiteral("xl/worksheets/sheet1.xml"), kActiveSheet},
            {QStringLiteral("xl/worksheets/sheet2.xml"), kOtherSheet}};
}

} // namespace sheetfixtures
