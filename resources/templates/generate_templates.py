#!/usr/bin/env python3
"""Writes the default templates of 默认模板/ and the invoice form artwork they carry.

The form artwork (item 背景) and the positions of the printed values come from the same numbers
below, so that the values always sit inside the boxes of the form. The output is in the report
engine's own canonical JSON form (sorted keys, defaults left out), so that loading a file and saving
it again gives the same bytes. Run it from anywhere: python3 generate_templates.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "seed", "默认模板")  # the seed mirror of a new data folder

PAGE_W, PAGE_H = 240, 140
INK = "#8e4a23"          # the form's printing ink
SERIF = "AR PL UMing CN"       # faces whose glyphs each stand for one character,
SANS = "WenQuanYi Micro Hei"   # so that the text of a PDF reads back as printed
MONO = "DejaVu Sans Mono"
NUMBER_FACE = "Quenmar-ShuiPiaoHao"

# Main table of the form.
LEFT, RIGHT = 10, 230
TOP = 36
BUYER_TOP, BUYER_ROW = TOP, 5            # four rows of the buyer block
GOODS_HEAD = TOP + 20                    # 56: column captions
GOODS_TOP, GOODS_ROW = GOODS_HEAD + 5, 4.5  # 61: eight goods lines
TOTAL_TOP = GOODS_TOP + 8 * GOODS_ROW    # 97: 合计
SUM_TOP = TOTAL_TOP + 5                  # 102: 价税合计
SELLER_TOP = SUM_TOP + 6                 # 108: seller block
BOTTOM = SELLER_TOP + 20                 # 128
FOOT_TOP = BOTTOM + 1.5

LABEL_COL = (LEFT, LEFT + 6)             # the vertical block names
CAPTION_X = LEFT + 7
VALUE_X, VALUE_END = LEFT + 28, 140      # buyer/seller values
SIDE_LABEL = (140, 146)                  # 密码区 / 备注 vertical names
SIDE_X, SIDE_END = 147, RIGHT - 1        # cipher lines / remarks

# Goods columns: (item word, caption, left edge, alignment of the value)
COLUMNS = [
    ("商品名称", "货物或应税劳务、服务名称", 10, "left"),
    ("规格型号", "规格型号", 64, "left"),
    ("单位", "单位", 88, "center"),
    ("数量", "数  量", 100, "right"),
    ("单价", "单  价", 122, "right"),
    ("金额", "金  额", 148, "right"),
    ("税率", "税率", 180, "center"),
    ("税额", "税  额", 192, "right"),
]
COLUMN_ENDS = [c[2] for c in COLUMNS[1:]] + [RIGHT]

RIGHT_CAPTION_X, RIGHT_VALUE_X = 163, 180   # the block of code, number, date and check code


def num(v):
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


# ---------------------------------------------------------------- items

def font(size, family=SANS, bold=False, spacing=None):
    f = {"size": num(size)}
    if family:
        f["family"] = family
    if bold:
        f["bold"] = True
    if spacing is not None and spacing != 100:
        f["letterSpacing"] = num(spacing)
    return f


def box(name, kind, x, y, w, h, **extra):
    item = {"name": name, "type": kind, "x": num(x), "y": num(y), "width": num(w), "height": num(h)}
    item.update(extra)
    return item


def text(name, x, y, w, h, value="", size=9, family=SANS, align="left", valign="middle", kind="text",
         bold=False, spacing=None, glyphs=None, color=None, shrink=True):
    item = box(name, kind, x, y, w, h, font=font(size, family, bold, spacing))
    if value:
        item["text"] = value
    if align != "left":
        item["align"] = align
    if valign != "middle":
        item["valign"] = valign
    if glyphs:
        item["glyphs"] = glyphs
    if color and color != "#000000":
        item["color"] = color
    if not shrink:
        item["shrinkToFit"] = False
    return item


def memo(name, x, y, w, h, **kw):
    return text(name, x, y, w, h, kind="memo", **kw)


YUAN = {"$": "¥"}   # the currency field holds "$"; the stock's currency face draws it as ¥


def invoice_items(version, two_line, background_svg):
    cipher_len = 21 if version == "84" else 27
    items = [box("背景", "picture", 0, 0, PAGE_W, PAGE_H, svg=background_svg)]
    items.append(memo("地区代码", 14, 4.5, 56, 7, size=15, family=MONO, bold=True))
    items.append(box("二维码", "barcode", 14, 12.5, 21, 21))
    # As tall as a line of the substitute number face (1.41 em at 20 pt), so it is never set smaller.
    items.append(text("发票号", 171, 3.25, 50, 10.5, size=20, family=NUMBER_FACE, bold=True))

    # Code, number and date beside their printed captions.
    for i, name in enumerate(["地区代码小", "发票号小", "日期"]):
        items.append(text(name, RIGHT_VALUE_X, 14 + i * 4.2, 50, 4.2, size=9))

    # Check code: captions are printed by us (they vanish with the code), groups of five digits.
    digit = 0.602 * 9 * 25.4 / 72          # advance of one digit of MONO at 9 pt
    group_step = 12
    cy = 14 + 3 * 4.2                      # 26.6
    if not two_line:
        items.append(text("校验码", RIGHT_CAPTION_X, cy, 17, 4.2, "校 验 码：", size=9))
        items.append(text("校验码B", RIGHT_CAPTION_X, cy + 4.2, 17, 4.2, size=9))
        for g in range(4):
            items.append(text(f"校验码{g + 1}", RIGHT_VALUE_X + g * group_step, cy, group_step, 4.2,
                              size=9, family=MONO))
        items.append(text("校验码5", RIGHT_VALUE_X + 4 * group_step, cy, 2.5, 4.2, size=9, family=MONO))
    else:
        # Two lines of ten digits; the fourth group holds four digits and the fifth the last one,
        # placed so that together they read as one group of five.
        items.append(text("校验码", RIGHT_CAPTION_X, cy, 17, 4.2, size=9))
        items.append(text("校验码B", RIGHT_CAPTION_X, cy, 17, 8.4, "校 验 码：", size=9))
        items.append(text("校验码1", RIGHT_VALUE_X, cy, group_step, 4.2, size=9, family=MONO))
        items.append(text("校验码2", RIGHT_VALUE_X + group_step, cy, group_step, 4.2, size=9, family=MONO))
        items.append(text("校验码3", RIGHT_VALUE_X, cy + 4.2, group_step, 4.2, size=9, family=MONO))
        # Group four ends where the fifth digit begins; both sides keep some room, because a
        # coarse printer rounds the face to whole dots and sets it a little wider.
        joint = RIGHT_VALUE_X + group_step + 4 * digit
        items.append(text("校验码4", joint - 4 * digit * 1.05, cy + 4.2, 4 * digit * 1.05, 4.2, size=9,
                          family=MONO, align="right"))
        items.append(text("校验码5", joint, cy + 4.2, 3, 4.2, size=9, family=MONO))
    if version == "84":
        items.append(text("加密", 112, 31.2, 34, 4.2, "加密版本：01", size=8, align="right"))

    # Buyer block and cipher area.
    for i, name in enumerate(["G_名称", "G_识别号", "G_地址电话", "G_开户行"]):
        make = memo if name == "G_识别号" else text
        items.append(make(name, VALUE_X, BUYER_TOP + i * BUYER_ROW, VALUE_END - VALUE_X - 1, BUYER_ROW,
                          size=9))
    # A monospaced face as large as the row allows (a line is 1.164 em high), its advance widened by
    # letter spacing to fill the width of the box.
    cipher_row = 4.8
    cipher_top = BUYER_TOP + (4 * BUYER_ROW - 4 * cipher_row) / 2
    cipher_size = 11.5 if version == "84" else 10
    advance = 0.602 * cipher_size * 25.4 / 72
    spacing = round((SIDE_END - SIDE_X - 2) / (cipher_len * advance) * 100)
    for i in range(4):
        items.append(memo(f"密码区{i + 1}", SIDE_X, cipher_top + i * cipher_row, SIDE_END - SIDE_X,
                          cipher_row, size=cipher_size, family=MONO, spacing=spacing, align="center"))

    # Goods lines.
    for n in range(1, 9):
        y = GOODS_TOP + (n - 1) * GOODS_ROW
        for (word, _, x, align), end in zip(COLUMNS, COLUMN_ENDS):
            items.append(text(f"{word}{n}", x + 0.8, y, end - x - 1.6, GOODS_ROW, size=8.5, align=align))

    # Totals.
    amount_x, amount_end = COLUMNS[5][2], COLUMN_ENDS[5]
    tax_x = COLUMNS[7][2]
    items.append(memo("不含税总额", amount_x + 0.8, TOTAL_TOP, amount_end - amount_x - 1.6, 5, size=9,
                      align="right", glyphs=YUAN))
    items.append(memo("总税额", tax_x + 0.8, TOTAL_TOP, RIGHT - tax_x - 1.6, 5, size=9, align="right",
                      glyphs=YUAN))
    items.append(text("圈", 66, SUM_TOP, 5, 6, "⊗", size=10, align="center"))
    items.append(text("总金额大写", 71, SUM_TOP, 85, 6, size=10))
    items.append(memo("总金额", 175, SUM_TOP, RIGHT - 176, 6, size=10, glyphs=YUAN))

    # Seller block and remarks.
    for i, name in enumerate(["X_名称", "X_识别号", "X_地址电话", "X_开户行"]):
        make = memo if name == "X_识别号" else text
        items.append(make(name, VALUE_X, SELLER_TOP + i * 5, VALUE_END - VALUE_X - 1, 5, size=9))
    for i in range(4):
        items.append(text(f"X_备注{i + 1}", SIDE_X, SELLER_TOP + i * 5, SIDE_END - SIDE_X, 5, size=9))
    for name, x, end in [("X_收款人", 25, 66), ("X_复核", 80, 120), ("X_开票人", 136, 176)]:
        items.append(text(name, x, FOOT_TOP, end - x, 5, size=9))
    return items


# ---------------------------------------------------------------- form artwork

def svg_text(x, y, s, size=3, anchor="start", family=SERIF, weight=None, color=INK):
    w = f' font-weight="{weight}"' if weight else ""
    a = f' text-anchor="{anchor}"' if anchor != "start" else ""
    return (f'<text x="{num(x)}" y="{num(y)}" font-family="{family}" font-size="{num(size)}"{w}{a} '
            f'fill="{color}">{s}</text>')


def svg_line(x1, y1, x2, y2, width=0.25):
    return (f'<line x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}" stroke="{INK}" '
            f'stroke-width="{num(width)}"/>')


def vertical_caption(chars, x0, x1, y0, y1, size=3.2):
    """Characters set one below another, centred in the column."""
    step = (y1 - y0) / len(chars)
    cx = (x0 + x1) / 2
    return [svg_text(cx, y0 + step * (i + 0.5) + size * 0.36, c, size, "middle") for i, c in enumerate(chars)]


def caption_row(y, h, s, x=CAPTION_X, size=2.9):
    return svg_text(x, y + h / 2 + size * 0.36, s, size)


def invoice_background():
    p = []
    # Title, its double rule and the copy's name.
    p.append(svg_text(PAGE_W / 2, 12.2, "增值税普通发票", 7, "middle", weight="bold"))
    p.append(svg_line(88, 14.6, 152, 14.6, 0.35))
    p.append(svg_line(88, 15.5, 152, 15.5, 0.35))
    p.append(svg_text(PAGE_W / 2, 21, "发　票　联", 3.6, "middle"))
    p.append(svg_text(RIGHT_CAPTION_X + 1, 11, "No", 5.2, family="Nimbus Roman", weight="bold"))
    for i, s in enumerate(["发票代码：", "发票号码：", "开票日期："]):
        p.append(caption_row(14 + i * 4.2, 4.2, s, RIGHT_CAPTION_X, 3))

    # Frame and block rules.
    p.append(f'<rect x="{LEFT}" y="{TOP}" width="{RIGHT - LEFT}" height="{num(BOTTOM - TOP)}" fill="none" '
             f'stroke="{INK}" stroke-width="0.5"/>')
    for y in (GOODS_HEAD, SUM_TOP, SELLER_TOP):
        p.append(svg_line(LEFT, y, RIGHT, y))
    for top, bottom in ((BUYER_TOP, GOODS_HEAD), (SELLER_TOP, BOTTOM)):
        p.append(svg_line(LABEL_COL[1], top, LABEL_COL[1], bottom))
        p.append(svg_line(SIDE_LABEL[0], top, SIDE_LABEL[0], bottom))
        p.append(svg_line(SIDE_LABEL[1], top, SIDE_LABEL[1], bottom))
    p += vertical_caption("购货单位", *LABEL_COL, BUYER_TOP, GOODS_HEAD)
    p += vertical_caption("密码区", *SIDE_LABEL, BUYER_TOP + 2, GOODS_HEAD - 2)
    p += vertical_caption("销货单位", *LABEL_COL, SELLER_TOP, BOTTOM)
    p += vertical_caption("备注", *SIDE_LABEL, SELLER_TOP + 3, BOTTOM - 3)
    for i, s in enumerate(["名　　　　称：", "纳税人识别号：", "地 址、电 话：", "开户行及账号："]):
        p.append(caption_row(BUYER_TOP + i * BUYER_ROW, BUYER_ROW, s))
        p.append(caption_row(SELLER_TOP + i * 5, 5, s))

    # Goods columns: captions and the column rules down to the totals row.
    for (_, caption, x, _), end in zip(COLUMNS, COLUMN_ENDS):
        p.append(svg_text((x + end) / 2, GOODS_HEAD + 3.6, caption, 3, "middle"))
        if x > LEFT:
            p.append(svg_line(x, GOODS_HEAD, x, SUM_TOP, 0.2))
    p.append(svg_text((COLUMNS[0][2] + COLUMN_ENDS[0]) / 2, TOTAL_TOP + 3.6, "合　　　计", 3, "middle"))

    # Amount in words and in figures.
    p.append(svg_line(64, SUM_TOP, 64, SELLER_TOP))
    p.append(svg_text(37, SUM_TOP + 4.1, "价税合计（大写）", 3, "middle"))
    p.append(svg_text(163, SUM_TOP + 4.1, "（小写）", 3))

    # People at the foot.
    for x, s in [(12, "收款人："), (69, "复核："), (123, "开票人："), (182, "销货单位：（章）")]:
        p.append(svg_text(x, FOOT_TOP + 3.6, s, 3))

    body = "\n".join(p)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{PAGE_W}mm" height="{PAGE_H}mm" viewBox="0 0 {PAGE_W} {PAGE_H}">\n{body}\n</svg>\n')


# ---------------------------------------------------------------- sales list

LIST_COLUMNS = [  # field, caption, left, width, alignment
    ("序号", "序号", 15, 10, "center"),
    ("商品名称", "货物(劳务)名称", 25, 50, "left"),
    ("规格型号", "规格型号", 75, 24, "left"),
    ("单位", "单位", 99, 12, "center"),
    ("数量", "数量", 111, 17, "right"),
    ("单价", "单价", 128, 18, "right"),
    ("金额", "金额", 146, 20, "right"),
    ("税率", "税率", 166, 11, "center"),
    ("税额", "税额", 177, 18, "right"),
]


def list_template():
    items = []
    label = lambda name, x, y, w, h, s, **kw: text(name, x, y, w, h, s, kind="label", **kw)
    items.append(text("表头", 15, 12, 180, 10, size=16, family=SERIF, bold=True, align="center"))
    items.append(box("表头线", "line", 15, 22.5, 180, 0, lineWidth=0.4))
    items.append(label("购货单位标签", 15, 26, 20, 5, "购货单位："))
    items.append(text("购货单位", 35, 26, 85, 5))
    items.append(label("地区代码标签", 125, 26, 20, 5, "地区代码："))
    items.append(text("地区代码", 145, 26, 50, 5))
    items.append(label("发票号码标签", 125, 31, 20, 5, "发票号码："))
    items.append(text("发票号码", 145, 31, 50, 5))
    items.append(label("大写标签", 15, 36, 30, 5, "价税合计（大写）："))
    items.append(text("总金额大写", 45, 36, 78, 5))
    items.append(label("小写标签", 125, 36, 20, 5, "（小写）："))
    items.append(text("总金额", 145, 36, 50, 5))
    head_top, head_h = 44, 7
    for field, caption, x, w, _ in LIST_COLUMNS:
        items.append(box(f"列框{field}", "rectangle", x, head_top, w, head_h))
        items.append(label(f"列名{field}", x, head_top, w, head_h, caption, align="center", bold=True))
    items.append(label("开票人标签", 15, 277, 15, 5, "开票人："))
    items.append(text("开票人", 30, 277, 50, 5))
    items.append(label("页码", 80, 277, 50, 5, "第 {page} 页  共 {pages} 页", align="center"))
    items.append(label("盖章", 140, 277, 55, 5, "销货单位（章）：", align="right"))
    row_h = 6
    top = head_top + head_h
    detail = {
        "top": top,
        "bottom": top + 37 * row_h,
        "rowHeight": row_h,
        "columns": [dict({"field": f, "x": x, "width": w, "font": font(9)}, **({"align": a} if a != "left" else {}))
                    for f, _, x, w, a in LIST_COLUMNS],
    }
    return {"format": "hemlun-report", "formatVersion": 1, "title": "销货清单",
            "page": {"width": 210, "height": 297}, "items": items, "detail": detail}


def invoice_template(version, two_line, svg):
    title = f"{version}位（{'二行' if two_line else '一行'}校验码）发票"
    return {"format": "hemlun-report", "formatVersion": 1, "title": title,
            "page": {"width": PAGE_W, "height": PAGE_H}, "items": invoice_items(version, two_line, svg)}


def write(name, doc):
    text = json.dumps(doc, ensure_ascii=False, indent=4, sort_keys=True) + "\n"
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    svg = invoice_background()
    with open(os.path.join(HERE, "invoice-form.svg"), "w", encoding="utf-8") as f:
        f.write(svg)
    write("84.grf", invoice_template("84", False, svg))
    write("84t.grf", invoice_template("84", True, svg))
    write("108.grf", invoice_template("108", False, svg))
    write("108t.grf", invoice_template("108", True, svg))
    write("B_GuangZhou.grf", list_template())


if __name__ == "__main__":
    main()
