#!/usr/bin/python3
"""Makes the small workbooks the exchange tests read. Run from this folder; the outputs are kept
in the repository so that the tests need no Python. .xls through xlwt (python3-xlwt); .xlsx
written by hand (a zip of a few XML parts), so that inline strings, shared strings with rich text,
booleans and date formats are all present."""
import datetime
import os
import random
import struct
import zipfile

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def xls(name, sheets):
    book = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for sheet_name, rows in sheets:
        sheet = book.add_sheet(sheet_name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is None:
                    continue
                if isinstance(value, datetime.date):
                    sheet.write(r, c, value, date_style)
                else:
                    sheet.write(r, c, value)
    book.save(os.path.join(HERE, name))


BUYER_ROWS = [
    ["G_名称", "G_识别号", "G_地址电话", "G_开户行"],
    ["南京青禾文具有限公司", "320100000000001", "南京市 025-1234", "工商银行"],
    ["O'Brien 商行", None, "", "农业银行 6228"],
    ["数字单元", 12, 0.13, 1234567890123.0],
]

INVOICE_HEADER = ["发票号", "校验码", "开票日期", "地区代码", "不含税总额", "总税额", "总金额", "销货ID",
                  "购货ID", "版本号", "X_收款人", "X_复核", "X_开票人", "X_备注1", "X_备注2", "X_备注3",
                  "X_备注4"]
LINE_HEADER = ["发票号", "商品名称", "规格型号", "单位", "数量", "单价", "含税单价", "金额", "税率", "税额",
               "含税总额"]


class MangledZip:
    """Writes entries through a function that may change or drop them, to make damaged packages."""

    def __init__(self, z, mangle):
        self.z = z
        self.mangle = mangle

    def writestr(self, entry, text):
        if self.mangle:
            text = self.mangle(entry, text)
        if text is not None:
            self.z.writestr(entry, text)


def write_xlsx(name, sheets, shared=True, mangle=None):
    """sheets: list of (sheet name, rows); a cell is str, int/float, bool, datetime.date or None.
    mangle(entry name, text) returns an entry's text as written, or None to leave the entry out."""
    strings = []

    def sst(text):
        if text not in strings:
            strings.append(text)
        return strings.index(text)

    def col(i):
        s = ""
        i += 1
        while i:
            i, rem = divmod(i - 1, 26)
            s = chr(65 + rem) + s
        return s

    def esc(t):
        return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")

    sheet_xml = []
    for _, rows in sheets:
        out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
               '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
        for r, row in enumerate(rows):
            out.append('<row r="%d">' % (r + 1))
            for c, v in enumerate(row):
                ref = "%s%d" % (col(c), r + 1)
                if v is None:
                    continue
                if isinstance(v, bool):
                    out.append('<c r="%s" t="b"><v>%d</v></c>' % (ref, 1 if v else 0))
                elif isinstance(v, datetime.date):
                    serial = (v - datetime.date(1899, 12, 30)).days
                    style = 1 if v.day % 2 else 2  # built-in format 14 and a custom Chinese one
                    out.append('<c r="%s" s="%d"><v>%d</v></c>' % (ref, style, serial))
                elif isinstance(v, (int, float)):
                    out.append('<c r="%s"><v>%r</v></c>' % (ref, v))
                elif shared:
                    out.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, sst(v)))
                else:
                    out.append('<c r="%s" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>' % (ref, esc(v)))
            out.append("</row>")
        out.append("</sheetData></worksheet>")
        sheet_xml.append("".join(out))

    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as plain:
        z = MangledZip(plain, mangle)
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/></Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        wb = ['<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
              'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>']
        rels = ['<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">']
        for i, (sheet_name, _) in enumerate(sheets):
            wb.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (esc(sheet_name), i + 1, i + 1))
            rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, i + 1))
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1), sheet_xml[i])
        wb.append("</sheets></workbook>")
        n = len(sheets)
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>' % (n + 1))
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="/xl/styles.xml"/>' % (n + 2))
        rels.append("</Relationships>")
        z.writestr("xl/workbook.xml", "".join(wb))
        z.writestr("xl/_rels/workbook.xml.rels", "".join(rels))
        z.writestr("xl/styles.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                   '<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>'
                   '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>')
        # The first string as rich text with a phonetic run, which must be left out.
        items = []
        for i, s in enumerate(strings):
            if i == 0:
                items.append('<si><r><t>%s</t></r><r><t>%s</t></r><rPh sb="0" eb="1"><t>yomi</t></rPh></si>'
                             % (esc(s[:2]), esc(s[2:])))
            else:
                items.append('<si><t xml:space="preserve">%s</t></si>' % esc(s))
        z.writestr("xl/sharedStrings.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">%s</sst>'
                   % "".join(items))


def declare_size(name, entry, size):
    """Makes a zip entry claim `size` bytes once inflated, in its local and central headers."""
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path) as z:
        offset = z.getinfo(entry).header_offset
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        struct.pack_into("<I", data, offset + 22, size)
        central = data.index(b"PK\x01\x02")
        while data[central + 46:central + 46 + len(entry)] != entry.encode():
            central = data.index(b"PK\x01\x02", central + 4)
        struct.pack_into("<I", data, central + 24, size)
        f.seek(0)
        f.write(data)


def xls_with_filepass(name, sheets):
    """An .xls whose workbook says it is encrypted (a FILEPASS record after its first BOF)."""
    from xlwt.Workbook import Workbook
    bof = Workbook._Workbook__bof_rec
    Workbook._Workbook__bof_rec = lambda self: bof(self) + struct.pack("<HHHHH", 0x002F, 54, 1, 1, 1) + bytes(48)
    try:
        xls(name, sheets)
    finally:
        Workbook._Workbook__bof_rec = bof


def encrypted_package(name, source):
    """A compound file holding an EncryptedPackage stream, as a workbook saved with a password is:
    the .xls `source` with its Workbook stream renamed."""
    with open(os.path.join(HERE, source), "rb") as f:
        data = bytearray(f.read())
    old = "Workbook".encode("utf-16-le") + b"\0\0"
    at = data.index(old)
    assert struct.unpack_from("<H", data, at + 64)[0] == len(old)
    new = "EncryptedPackage".encode("utf-16-le") + b"\0\0"
    data[at:at + 64] = new.ljust(64, b"\0")
    struct.pack_into("<H", data, at + 64, len(new))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    invoices = [
        ("主信息", [INVOICE_HEADER,
                  ["00000001", "12345678901234567890", datetime.date(2026, 3, 9), "3200", 100, 13, 113, 1, 1, "84",
                   "张三", "李四", "王五", "备注'一", None, None, None],
                  ["00000002", None, "2026/3/1", "3200", 0, 0, 0, 1, 1, "108", None, None, None, None, None, None,
                   None]]),
        ("开出商品明细", [LINE_HEADER,
                    ["00000001", "*文具*纸{A4}", "70g", "包", 2, 50, 56.5, 100, 0.13, 13, 113]]),
    ]
    xls("buyers.xls", [("Sheet1", BUYER_ROWS)])
    xls("heading-only.xls", [("Sheet1", [BUYER_ROWS[0]])])
    xls("invoices.xls", invoices)
    write_xlsx("buyers.xlsx", [("Sheet1", BUYER_ROWS + [[True, False, None, "末尾"]])])
    write_xlsx("buyers-inline.xlsx", [("Sheet1", BUYER_ROWS)], shared=False)
    write_xlsx("invoices.xlsx", invoices + [("日期", [["d"], [datetime.date(2026, 3, 9)], [datetime.date(2026, 3, 10)]])])
    goods_header = ["商品名称", "规格型号", "单位", "含税单价", "不含税单价", "税率"]
    xls("goods.xls", [("Sheet1", [goods_header, ["纸{A4}", "70g", "包", 113, 100, 0.13],
                                  ["笔", None, "支", "", None, None]])])
    write_xlsx("goods-bad-row.xlsx", [("Sheet1", [goods_header, ["纸", "A4", "包", 113, 100, 0.13],
                                                  ["笔", "", "支", "abc", 1, 0.13],
                                                  ["墨", "", "瓶", 5, 4, 0.13]])])
    write_xlsx("goods-fullwidth.xlsx", [("Sheet1", [goods_header, ["纸", "A4", "包", "１１３", " １００．００ ", "０。１３"],
                                                    ["墨", "", "瓶", "－５", 4, 0.13],
                                                    ["刷", "", "把", "  ", "\u3000", None]])])
    write_xlsx("goods-trigger.xlsx", [("Sheet1", [goods_header, ["纸", "A4", "包", 113, 100, 0.13],
                                                  ["boom", "", "支", 1, 1, 0.13]])])
    xls("sellers-narrow.xls", [("Sheet1", [["X_名称", "X_识别号", "X_地址电话", "X_开户行"], ["甲", "1", "2", "3"]])])
    dup = [INVOICE_HEADER, ["00000007"] + [None] * 16, ["00000008"] + [None] * 16, ["00000007"] + [None] * 16]
    for row in dup[1:]:
        row[2] = datetime.date(2026, 1, 2)
    xls("invoices-dup.xls", [("主信息", dup), ("开出商品明细", [LINE_HEADER])])
    write_xlsx("invoices-baddate.xlsx", [("主信息", [INVOICE_HEADER, ["00000009", "", "2026.3.1"]]),
                                         ("开出商品明细", [LINE_HEADER])])
    xls("invoices-nolines.xls", [("主信息", [INVOICE_HEADER])])
    # Damaged shared strings: A2 refers past the end or below zero, or the part is missing or named
    # outside the package. Never to be read as blanks.
    buyers = [("Sheet1", BUYER_ROWS[:2])]
    a2 = '<c r="A2" t="s"><v>4</v></c>'
    write_xlsx("strings-past-end.xlsx", buyers,
               mangle=lambda e, t: t.replace(a2, a2.replace(">4<", ">99<")) if "worksheets" in e else t)
    write_xlsx("strings-negative.xlsx", buyers,
               mangle=lambda e, t: t.replace(a2, a2.replace(">4<", ">-1<")) if "worksheets" in e else t)
    write_xlsx("strings-missing.xlsx", buyers, mangle=lambda e, t: None if e == "xl/sharedStrings.xml" else t)
    write_xlsx("strings-outside.xlsx", buyers,
               mangle=lambda e, t: t.replace('Target="sharedStrings.xml"', 'Target="../../sharedStrings.xml"')
               if e == "xl/_rels/workbook.xml.rels" else t)
    # The second line names an invoice that is not among this workbook's headers.
    orphan_header = ["00000003", None, datetime.date(2026, 3, 9), "3200", 0, 0, 0, 1, 1, "84"]
    xls("invoices-orphan-line.xls",
        [("主信息", [INVOICE_HEADER, orphan_header]),
         ("开出商品明细", [LINE_HEADER, ["00000003", "纸", "", "包", 1, 1, 1.13, 1, 0.13, 0.13, 1.13],
                        ["00000001", "笔", "", "支", 1, 1, 1.13, 1, 0.13, 0.13, 1.13]])])
    # Text in .xlsx writes a carriage return as _x000D_ and an underscore before such a form as _x005F_.
    write_xlsx("escapes.xlsx", [("Sheet1", [["x_y", "a_x000D_b", "_x005F_x000D_", "_x4E2D_"]])])
    # Sheet tabs named with another letter case and surrounding blanks.
    xls("buyers-sheetname.xls", [(" sheet1 ", BUYER_ROWS)])
    write_xlsx("buyers-sheetname.xlsx", [("SHEET1 ", BUYER_ROWS)])
    # Files that are no workbook the reader takes, each to be named for what it is.
    xls_with_filepass("password.xls", [("Sheet1", BUYER_ROWS[:2])])
    encrypted_package("password.xlsx", "buyers.xls")
    with open(os.path.join(HERE, "page.xls"), "w", encoding="utf-8") as f:
        f.write("<html><body><table><tr><td>G_名称</td></tr></table></body></html>\n")
    with open(os.path.join(HERE, "table.xls"), "w", encoding="utf-8") as f:
        f.write("G_名称,G_识别号\n甲,1\n")
    # A worksheet that claims to inflate past 2 GB: refused before anything is inflated.
    write_xlsx("bomb.xlsx", [("Sheet1", BUYER_ROWS[:2])])
    declare_size("bomb.xlsx", "xl/worksheets/sheet1.xml", 0x90000000)
    with open(os.path.join(HERE, "buyers.xls"), "rb") as f:
        data = f.read()
    with open(os.path.join(HERE, "DATA.XLS"), "wb") as f:
        f.write(data)
    with open(os.path.join(HERE, "truncated.xls"), "wb") as f:
        f.write(data[: len(data) // 2])
    with open(os.path.join(HERE, "buyers.xlsx"), "rb") as f:
        data = f.read()
    with open(os.path.join(HERE, "truncated.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])
    rng = random.Random(7)
    with open(os.path.join(HERE, "random.xls"), "wb") as f:
        f.write(bytes(rng.randrange(256) for _ in range(4096)))


if __name__ == "__main__":
    main()
