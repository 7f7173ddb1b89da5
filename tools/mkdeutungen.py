#!/usr/bin/env python3
"""Writes the interpretation texts of the numbers 0 to 9 as RTF in code page 1252:
resources/rtf/Z0.rtf ... Z9.rtf (one number each) and ZD.rtf (all ten), and the short
forms resources/text/ZAHL1.txt ... ZAHL9.txt ("TITLE|body").

Run it after changing a text:  python3 tools/mkdeutungen.py
"""
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# name, planet line (keywords), short text, paragraphs (heading, text)
NUMBERS = [
 ("DIE NULL", "Das Unbegrenzte \u2013 der Kreis \u2013 die Möglichkeit",
  None,
  [("Wesen", "Die Null ist der Kreis, aus dem alle Zahlen hervorgehen: das noch Ungeformte, Stille und Sammlung vor jedem Anfang. Kein Buchstabe hat bei Cheiro den Wert Null; sie kommt nur mit den Ziffern eines Datums oder einer Zahl."),
   ("Stärken", "Die Null öffnet Raum und verstärkt die Ziffer, neben der sie steht. Sie schenkt Geduld, Offenheit und die Fähigkeit, abzuwarten, bis eine Sache reif ist."),
   ("Gefahren", "Zu viel Null bedeutet Leere und Unentschiedenheit. Wer ihr folgt, verliert leicht den Boden und wartet auf einen Anstoß von außen."),
   ("In der Pyramide", "In einer Mischfeld-Pyramide entsteht die Null nur aus zwei Nullen darüber; sie markiert einen Ruhepunkt im Feld. Viele Nullen zeigen etwas Unausgesprochenes, das erst Gestalt annehmen will."),
   ("Als Geburtszahl", "Im Geburtsdatum steht die Null für einen Neubeginn im Zyklus von Tag, Monat oder Jahrzehnt. Sie mahnt, Altes bewusst abzuschließen, bevor Neues beginnt.")]),
 ("DIE EINS", "Sonne \u2013 Schöpferkraft \u2013 Wille \u2013 Führung",
  "Die Eins ist die Zahl des Anfangs und der Sonne. Sie steht für Schöpferkraft, Willen und Führung. Menschen unter ihrem Einfluss gehen eigene Wege, fassen rasch Entschlüsse und mögen es nicht, wenn man ihnen Vorschriften macht. Ihre Gefahr liegt im Starrsinn und in der Ungeduld mit den Schwächeren.",
  [("Wesen", "Die Eins ist die Zahl der Sonne und des Ursprungs. Sie steht aufrecht wie ein Stab und verkörpert den Willen, etwas in die Welt zu setzen. Alles, was beginnt, steht unter ihrem Zeichen."),
   ("Stärken", "Entschlossenheit, Mut zum Neuen, Erfindungsgabe und natürliche Autorität. Menschen der Eins übernehmen Verantwortung, ohne lange zu fragen, und reißen andere mit."),
   ("Gefahren", "Starrsinn, Eigenliebe und Ungeduld. Die Eins hört ungern zu und erträgt Widerspruch schlecht; sie muss lernen, dass auch andere Wege ans Ziel führen."),
   ("Als Namenszahl", "Ein Name, der zur Eins führt, wirkt klar und bestimmt. Er eignet sich für Menschen und Unternehmen, die vorangehen wollen, und verleiht Sichtbarkeit."),
   ("Als Geburtszahl", "Wer an einem 1., 10., 19. oder 28. geboren ist, steht nach Cheiro unter dem Einfluss der Sonne: ehrgeizig, selbstständig und bestrebt, sich einen eigenen Platz zu schaffen.")]),
 ("DIE ZWEI", "Mond \u2013 Empfindsamkeit \u2013 Fantasie \u2013 Partnerschaft",
  "Die Zwei ist die Zahl des Mondes. Sie steht für Empfindsamkeit, Fantasie und das Bedürfnis nach Harmonie. Wer von ihr geprägt ist, vermittelt gern, spürt Stimmungen früh und arbeitet am besten im Zusammenspiel mit anderen. Seine Schwäche sind Unentschlossenheit und wechselnde Launen.",
  [("Wesen", "Die Zwei ist die Zahl des Mondes, der sein Licht von der Sonne empfängt. Sie steht für das Empfangende, für Gefühl und Einfühlung, für das Paar und die Ergänzung."),
   ("Stärken", "Feinfühligkeit, Takt, Fantasie und künstlerischer Sinn. Menschen der Zwei sind ausgleichende Partner, gute Zuhörer und geschickte Vermittler."),
   ("Gefahren", "Unentschlossenheit, Launenhaftigkeit und die Neigung, sich von der Meinung anderer abhängig zu machen. Die Zwei zweifelt gern an sich selbst."),
   ("Als Namenszahl", "Ein Name mit der Zwei wirkt sanft und verbindend. Er begünstigt Berufe, in denen Einfühlung, Beratung und Zusammenarbeit gefragt sind."),
   ("Als Geburtszahl", "Wer an einem 2., 11., 20. oder 29. geboren ist, steht unter dem Mond: fantasievoll, romantisch, oft mit einer Ahnung für das, was kommt, aber empfindlich gegen Kritik.")]),
 ("DIE DREI", "Jupiter \u2013 Ehrgeiz \u2013 Pflicht \u2013 Aufstieg",
  "Die Drei ist die Zahl des Jupiter. Sie steht für Ehrgeiz, Pflichtgefühl und den Wunsch, im Leben aufzusteigen. Ihre Menschen sind gewissenhaft, lieben Ordnung und gewinnen durch Ausdauer Ansehen. Sie sollten sich hüten, zu herrisch zu werden oder Anerkennung über alles zu stellen.",
  [("Wesen", "Die Drei ist die Zahl des Jupiter, des großen Wohltäters. Sie verbindet Eins und Zwei zu etwas Drittem und steht für Wachstum, Ordnung und den Drang nach oben."),
   ("Stärken", "Pflichtbewusstsein, Organisationstalent, Würde und Gerechtigkeitssinn. Menschen der Drei steigen durch Fleiß auf und werden gern mit Ämtern betraut."),
   ("Gefahren", "Herrschsucht, Eitelkeit und ein übertriebener Hang zu Regeln. Die Drei verlangt von anderen oft so viel wie von sich selbst und vergisst dabei die Nachsicht."),
   ("Als Namenszahl", "Ein Name, der zur Drei führt, verleiht Autorität und Vertrauen. Er eignet sich für Aufgaben mit Verantwortung, Lehre und Leitung."),
   ("Als Geburtszahl", "Wer an einem 3., 12., 21. oder 30. geboren ist, steht unter Jupiter: strebsam, zuverlässig und mit einem ausgeprägten Sinn für Recht und Anstand.")]),
 ("DIE VIER", "Uranus \u2013 Eigenart \u2013 Widerspruch \u2013 Erneuerung",
  "Die Vier ist die Zahl des Uranus. Sie steht für Eigenart, Widerspruchsgeist und einen klaren Blick für das Ungewöhnliche. Wer von ihr geprägt ist, sieht die Dinge anders als die Mehrheit und stellt Regeln in Frage. Er findet schwer enge Freunde und muss lernen, mit Geld und Kräften hauszuhalten.",
  [("Wesen", "Die Vier ist nach Cheiro die Zahl des Uranus. Sie steht für das Unerwartete, für Reform und für einen Geist, der sich nicht an Gewohnheiten bindet."),
   ("Stärken", "Originalität, Sachlichkeit, Ausdauer und ein scharfer Blick für Missstände. Menschen der Vier sind Erneuerer, Erfinder und unbestechliche Kritiker."),
   ("Gefahren", "Eigenbrötelei, Trotz und Einsamkeit. Die Vier fühlt sich leicht missverstanden und neigt dazu, Geld und Kraft für Ziele einzusetzen, die anderen fremd bleiben."),
   ("Als Namenszahl", "Ein Name mit der Vier wirkt eigenwillig und fest. Er begünstigt Technik, Forschung und alles, was Bestehendes verbessern will."),
   ("Als Geburtszahl", "Wer an einem 4., 13., 22. oder 31. geboren ist, steht unter Uranus: unabhängig, unkonventionell, oft seiner Zeit voraus und nicht immer bequem.")]),
 ("DIE FÜNF", "Merkur \u2013 Beweglichkeit \u2013 Witz \u2013 Wandel",
  "Die Fünf ist die Zahl des Merkur. Sie steht für Beweglichkeit, Witz und Lust am Neuen. Ihre Menschen denken schnell, knüpfen leicht Kontakte und erholen sich rasch von Rückschlägen. Ihre Gefahr ist die Unrast: sie beginnen viel und bringen nicht alles zu Ende.",
  [("Wesen", "Die Fünf ist die Zahl des Merkur, des Boten. Sie steht in der Mitte der Ziffern und verbindet alles mit allem: Handel, Sprache, Reisen und Austausch."),
   ("Stärken", "Geistesgegenwart, Redegewandtheit, Anpassungsfähigkeit und Humor. Menschen der Fünf lernen schnell, verhandeln geschickt und finden in jeder Lage einen Ausweg."),
   ("Gefahren", "Unrast, Oberflächlichkeit und Nervosität. Die Fünf verzettelt sich leicht und sucht den Reiz des Neuen, wo Beharrlichkeit nötig wäre."),
   ("Als Namenszahl", "Ein Name, der zur Fünf führt, wirkt lebendig und gewinnend. Cheiro hielt sie für eine der glücklichsten Namenszahlen, besonders für Handel und Vermittlung."),
   ("Als Geburtszahl", "Wer an einem 5., 14. oder 23. geboren ist, steht unter Merkur: vielseitig, neugierig, immer in Bewegung und mit einem Händchen für Geld und Geschäfte.")]),
 ("DIE SECHS", "Venus \u2013 Liebe \u2013 Schönheit \u2013 Heim",
  "Die Sechs ist die Zahl der Venus. Sie steht für Liebe, Schönheit und Heim. Wer von ihr geprägt ist, schafft Wärme um sich, liebt die Künste und wird von anderen gern ins Vertrauen gezogen. Er sollte darauf achten, sich nicht aus Harmoniebedürfnis selbst zu verleugnen.",
  [("Wesen", "Die Sechs ist die Zahl der Venus. Sie steht für Anziehung und Ausgleich, für das Schöne, für Familie und Geborgenheit."),
   ("Stärken", "Herzlichkeit, Treue, Schönheitssinn und Hilfsbereitschaft. Menschen der Sechs schaffen ein Zuhause, in dem sich andere wohlfühlen, und haben oft eine künstlerische Ader."),
   ("Gefahren", "Eifersucht, Bequemlichkeit und die Neigung, Frieden um jeden Preis zu wahren. Die Sechs opfert sich leicht auf und erwartet dann stillen Dank."),
   ("Als Namenszahl", "Ein Name mit der Sechs wirkt anziehend und vertrauenerweckend. Er begünstigt Kunst, Gestaltung, Pflege und alle Berufe, die mit Menschen zu tun haben."),
   ("Als Geburtszahl", "Wer an einem 6., 15. oder 24. geboren ist, steht unter Venus: liebevoll, gesellig, mit Sinn für Form und Farbe und einem starken Bedürfnis nach Harmonie.")]),
 ("DIE SIEBEN", "Neptun \u2013 Tiefe \u2013 Ahnung \u2013 Ferne",
  "Die Sieben ist die Zahl des Neptun. Sie steht für Tiefe, Ahnung und den Zug in die Ferne. Ihre Menschen sind nachdenklich, oft mit starker Einbildungskraft und einem Gespür für das Verborgene begabt. Sie neigen dazu, sich zurückzuziehen, und müssen ihre Träume an der Wirklichkeit messen.",
  [("Wesen", "Die Sieben ist nach Cheiro die Zahl des Neptun. Sie steht für das Verborgene, für Meer und Ferne, für Träume und innere Erfahrung."),
   ("Stärken", "Tiefsinn, Intuition, Fantasie und Unabhängigkeit. Menschen der Sieben sind Denker, Forscher und Suchende, die hinter die Dinge blicken wollen."),
   ("Gefahren", "Rückzug, Schwärmerei und Unzufriedenheit mit dem Gewöhnlichen. Die Sieben verliert sich leicht in Plänen und vergisst, sie auf die Erde zu bringen."),
   ("Als Namenszahl", "Ein Name, der zur Sieben führt, wirkt geheimnisvoll und nachdenklich. Er begünstigt Wissenschaft, Schreiben, Heilkunde und Reisen."),
   ("Als Geburtszahl", "Wer an einem 7., 16. oder 25. geboren ist, steht unter Neptun: eigenständig, ruhelos im Geist, oft mit prophetischen Träumen und einer Liebe zum Wasser.")]),
 ("DIE ACHT", "Saturn \u2013 Ernst \u2013 Beständigkeit \u2013 Prüfung",
  "Die Acht ist die Zahl des Saturn. Sie steht für Ernst, Beständigkeit und die Prüfungen des Lebens. Wer von ihr geprägt ist, trägt schwer an seiner Verantwortung, wird oft verkannt und erreicht sein Ziel spät, dann aber dauerhaft. Seine Gefahr sind Schwermut und Einsamkeit.",
  [("Wesen", "Die Acht ist die Zahl des Saturn, des Hüters der Zeit. Sie steht für Gesetz und Folge, für Last und Ausdauer, für das, was langsam wächst und lange hält."),
   ("Stärken", "Pflichttreue, Tiefe, Willenskraft und Standhaftigkeit. Menschen der Acht halten durch, wo andere aufgeben, und bauen Werke, die bleiben."),
   ("Gefahren", "Schwermut, Härte gegen sich selbst und Einsamkeit. Die Acht wird oft verkannt und neigt dazu, Schicksalsschläge als Bestätigung ihrer Sorgen zu nehmen."),
   ("Als Namenszahl", "Cheiro riet zur Vorsicht mit der Acht als Namenszahl: Sie bringt Erfolg, doch oft erst nach Mühen. Wer sie trägt, sollte Geduld mitbringen."),
   ("Als Geburtszahl", "Wer an einem 8., 17. oder 26. geboren ist, steht unter Saturn: ernst, gewissenhaft, oft früh in Verantwortung und im reifen Alter am stärksten.")]),
 ("DIE NEUN", "Mars \u2013 Tatkraft \u2013 Mut \u2013 Kampf",
  "Die Neun ist die Zahl des Mars. Sie steht für Tatkraft, Mut und Kampfgeist. Ihre Menschen setzen sich mit ganzer Kraft ein, stehen zu ihren Freunden und lassen sich von Widerständen nicht entmutigen. Sie müssen ihren Zorn und ihre Neigung zu vorschnellem Handeln zügeln.",
  [("Wesen", "Die Neun ist die Zahl des Mars. Als höchste Ziffer trägt sie alle anderen in sich: Jede Zahl, mit Neun vervielfacht, kehrt in der Quersumme zur Neun zurück."),
   ("Stärken", "Mut, Energie, Durchsetzungskraft und Treue. Menschen der Neun kämpfen für ihre Sache und für ihre Freunde und geben nicht auf."),
   ("Gefahren", "Jähzorn, Streitlust und Unvorsichtigkeit. Die Neun handelt oft schneller, als sie denkt, und zieht sich so Gegner und Verletzungen zu."),
   ("Als Namenszahl", "Ein Name mit der Neun wirkt kraftvoll und entschieden. Er begünstigt Unternehmungen, die Einsatz und Führungsstärke verlangen."),
   ("Als Geburtszahl", "Wer an einem 9., 18. oder 27. geboren ist, steht unter Mars: tatkräftig, unabhängig, mutig in Gefahr und oft mit einem starken Sinn für Gerechtigkeit.")]),
]


def rtf_escape(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
            continue
        try:
            b = ch.encode("cp1252")
        except UnicodeEncodeError:
            out.append("\\u%d?" % ord(ch))
            continue
        if b[0] < 0x80:
            out.append(ch)
        else:
            out.append("\\'%02x" % b[0])
    return "".join(out)


HEADER = ("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031"
          "{\\fonttbl{\\f0\\fswiss\\fcharset0 Trebuchet MS;}}"
          "{\\colortbl ;\\red121\\green173\\blue197;\\red34\\green34\\blue34;\\red160\\green80\\blue40;}\n")


def number_body(name, keywords, paragraphs):
    parts = ["\\pard\\qc\\cf1\\b\\fs32 %s\\b0\\par\n" % rtf_escape(name),
             "\\pard\\qc\\cf3\\i\\fs20 %s\\i0\\par\n" % rtf_escape(keywords)]
    for heading, text in paragraphs:
        parts.append("\\pard\\ql\\cf2\\fs8\\par\n")
        parts.append("\\pard\\ql\\cf2\\b\\ul\\fs20 %s\\ulnone\\b0\\par\n" % rtf_escape(heading))
        parts.append("\\pard\\ql\\cf2\\fs20 %s\\par\n" % rtf_escape(text))
    return "".join(parts)


def main():
    rtf_dir = ROOT / "resources" / "rtf"
    text_dir = ROOT / "resources" / "text"
    rtf_dir.mkdir(parents=True, exist_ok=True)
    text_dir.mkdir(parents=True, exist_ok=True)
    for digit, (name, keywords, short, paragraphs) in enumerate(NUMBERS):
        body = number_body(name, keywords, paragraphs)
        (rtf_dir / ("Z%d.rtf" % digit)).write_bytes((HEADER + body + "}\n").encode("ascii"))
        if short:
            (text_dir / ("ZAHL%d.txt" % digit)).write_bytes((name + "|" + short).encode("cp1252"))
    intro = ("\\pard\\qc\\cf1\\b\\fs44 %s\\b0\\par\n\\pard\\qc\\cf3\\i\\fs22 %s\\i0\\par\\par\n"
             % (rtf_escape("ZAHLENDEUTUNG"),
                rtf_escape("Die Ziffern 0 bis 9 nach dem Buchstaben-Zahlen-System von Cheiro")))
    sections = [number_body(n, k, p) for n, k, s, p in NUMBERS]
    (rtf_dir / "ZD.rtf").write_bytes((HEADER + intro + "\\pard\\par\\par\n".join(sections) + "}\n").encode("ascii"))


if __name__ == "__main__":
    main()
