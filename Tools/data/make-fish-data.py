#!/usr/bin/env python3
# Writes the fish kinds' sources under Data/: for every kind its style sheet, its sequences'
# properties and the picture recipes the data tool paints them from. Run from the repository's
# top folder after changing the table; the files it writes are committed.
import os

# name, size, painter settings, speeds, information
KINDS = [
    ("F01 Sunny Clownfish", (56, 36), dict(Tail=1, BodyHeight=0.42, Fin=0.18, Stripes=3, Body="236,104,28", Belly="250,150,70", FinColor="240,120,40", Mark="250,250,246"), (30, 45), "A bright clownfish that never strays far from home."),
    ("F02 Blue Tang", (60, 40), dict(Tail=0, BodyHeight=0.5, Fin=0.2, Body="40,90,210", Belly="70,140,230", FinColor="250,210,40", Mark="20,30,70", Stripes=0), (35, 55), "A blue tang with a yellow tail, always in a hurry."),
    ("F03 Lemon Butterflyfish", (48, 44), dict(Tail=1, BodyHeight=0.72, Fin=0.3, Stripes=1, Body="250,214,40", Belly="255,240,150", FinColor="250,190,30", Mark="40,30,30"), (20, 35), "A butterflyfish as yellow as a lemon, with a dark band over its eye."),
    ("F05 Spotted Puffer", (52, 44), dict(Tail=1, BodyHeight=0.78, Fin=0.08, Spots=10, Spines=1, Body="170,140,70", Belly="240,230,190", FinColor="190,160,90", Mark="70,50,30"), (12, 22), "A puffer in spots and spines, in no hurry at all."),
    ("F06 Ribbon Eel", (88, 26), dict(Tail=2, BodyHeight=0.1, Fin=0.06, Body="40,160,90", Belly="220,230,80", FinColor="250,220,60", Mark="20,60,40"), (18, 30), "A ribbon eel, a green streak with a yellow fin."),
    ("F07 Royal Angelfish", (56, 52), dict(Tail=0, BodyHeight=0.72, Fin=0.4, Stripes=4, Body="120,60,170", Belly="240,200,60", FinColor="250,190,40", Mark="200,150,230"), (20, 32), "A royal angelfish in purple and gold."),
    ("F08 Brown Grouper", (88, 52), dict(Tail=1, BodyHeight=0.42, Fin=0.18, Spots=18, Body="120,84,56", Belly="200,170,130", FinColor="110,80,56", Mark="70,46,30"), (14, 24), "A heavy grouper that lurks near the rocks."),
    ("F09 Banner Fish", (56, 60), dict(Tail=1, BodyHeight=0.66, Fin=0.62, Stripes=2, Body="240,240,232", Belly="250,250,245", FinColor="250,230,120", Mark="30,30,36"), (22, 34), "A banner fish trailing its long white fin."),
    ("F10 Lanternfish", (44, 28), dict(Tail=0, BodyHeight=0.3, Fin=0.1, Spots=8, Body="40,50,100", Belly="90,110,160", FinColor="60,70,130", Mark="150,250,255"), (30, 50), "A lanternfish from the deep, dotted with lights."),
    ("F11 Coral Trout", (76, 40), dict(Tail=0, BodyHeight=0.36, Fin=0.14, Spots=16, Body="220,60,50", Belly="240,130,110", FinColor="200,50,50", Mark="120,200,250"), (28, 44), "A red coral trout sprinkled with blue."),
    ("F12 Golden Sunfish", (72, 64), dict(Tail=1, BodyHeight=0.86, Fin=0.3, Body="230,180,70", Belly="250,230,160", FinColor="220,160,60", Mark="250,250,250"), (10, 18), "A great golden sunfish, the last and rarest of them all."),
]
SCHOOL = ("F04 Silver Sardines", (24, 24), dict(Tail=0, BodyHeight=0.3, Fin=0.1, Stripes=0, Body="90,120,150", Belly="220,230,240", FinColor="150,170,190", Mark="255,255,255"), "A school of silver sardines, turning as one.")

SWIM_FRAMES = 6
TURN_FRAMES = 6
HEADINGS = 16


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\r\n" if False else "\n") as f:
        f.write(text)


def recipe(seq, size, seed, settings, motion, facing, frames, length, in_palette=True):
    body = "".join("\t\t%s=%s\n" % ({"BodyHeight": "Body Height", "FinColor": "Fin Color"}.get(k, k),
                                      v + ",255" if isinstance(v, str) else v) for k, v in settings.items())
    write("Data/Pictures/Fish/%s.txt" % seq,
          "CPictureRecipe\n{\n\tName=Fish/-%s\n\tSize=%d,%d\n\tSeed=%d\n\tPainter=CFishPainter\n\t{\n"
          "\t\tMotion=%d\n\t\tLoop Frames=%d\n\t\tFacing=%d\n\t\tLength=%s\n%s\t}\n"
          "\tFrame=CStandAloneFrame\n\t{\n\t\tBlended With Black=0\n\t\tLoss Less 2=1\n\t}\n"
          "\tSequence Image=1\n\tFrames=%d\n%s}\n" % (seq, size[0], size[1], seed, motion, frames, facing, length, body, frames,
                                          "" if in_palette else "\tIn Palette=0\n"))
    write("Data/Resources/Fish/-%s/Properties.txt" % seq,
          "CSequence\n{\n\tFrames Per Second=%d\n\tCenter Hot Spot=1\n\tBlended With Black=0\n\tUse 8 Bit Alpha=1\n}\n"
          % (10 if motion != 2 else 1))


seed = 2101
for name, size, settings, (low, high), info in KINDS:
    recipe(name + " Right", size, seed, settings, 0, 1, SWIM_FRAMES, 0.9)
    # The other three show the same colours as the swim to the right.
    recipe(name + " Left", size, seed, settings, 0, -1, SWIM_FRAMES, 0.9, False)
    recipe(name + " Turn Right To Left", size, seed, settings, 1, 1, TURN_FRAMES, 0.9, False)
    recipe(name + " Turn Left To Right", size, seed, settings, 1, -1, TURN_FRAMES, 0.9, False)
    seed += 7
    write("Data/Resources/Fish/%s.FishStyleSheet.txt" % name,
          "CFishStyleSheet\n{\n\tName=%s\n\tInformation=%s\n\tAI=CFishAI\n\t{\n"
          "\t\tLeft Sequence=Fish/%s Left\n\t\tRight Sequence=Fish/%s Right\n"
          "\t\tTurn Right To Left Sequence=Fish/%s Turn Right To Left\n"
          "\t\tTurn Left To Right Sequence=Fish/%s Turn Left To Right\n"
          "\t\tMinimum Speed=%d\n\t\tMaximum Speed=%d\n\t}\n"
          "\tIcon for Spawn Button=Fish/%s Right\n\tMaximum Count=4\n\tLevels Required to Unlock=5\n}\n"
          % (name[4:], info, name, name, name, name, low, high, name))

name, size, settings, info = SCHOOL
recipe(name, size, 1999, settings, 2, 1, HEADINGS, 0.95)
write("Data/Resources/Fish/%s.FishStyleSheet.txt" % name,
      "CFishStyleSheet\n{\n\tName=%s\n\tInformation=%s\n\tAI=CFlockingSimulationAI\n\t{\n"
      "\t\tFlacking Simulation Generator=CFlockingSimulation\n\t\t{\n\t\t\tSequence=Fish/%s\n\t\t\tNum Boids=12\n\t\t}\n\t}\n"
      "\tIcon for Spawn Button=Fish/%s\n\tScale of Icon for Spawn Button=1.5\n"
      "\tMaximum Count=1\n\tLevels Required to Unlock=5\n}\n" % (name[4:], info, name, name))
