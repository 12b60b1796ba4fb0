#!/usr/bin/env python3
"""Writes the shipped print layouts (res/layouts/*.rpt, our XML format)."""
import os
from xml.sax.saxutils import quoteattr

OUT = os.path.join(os.path.dirname(__file__), '..', 'res', 'layouts')
COMMON = ['Application', 'Owner', 'License', 'Description', 'IsEnglish', 'DateFormat', 'Copyright']

AIRFIELD = ('(SELECT IcaoCode FROM Airfield WHERE Airfield.Id=Log.Airfield{0}Id) AS {0}Icao,'
            '(SELECT IataCode FROM Airfield WHERE Airfield.Id=Log.Airfield{0}Id) AS {0}Iata,'
            '(SELECT Name FROM Airfield WHERE Airfield.Id=Log.Airfield{0}Id) AS {0}Name')
LOG_SELECT = ('Log.Id,Log.TakeOffTime,Log.OffBlockTime,Log.FlightTime,Log.BlockDuration,Log.FlightDuration,'
              'Log.Landings,Log.LandingsNight,Log.FlightTimeNight,Log.FlightTimeIfr,Log.Distance,Log.Comment,'
              'Log.ApproachesIls+Log.ApproachesLoc+Log.ApproachesVor+Log.ApproachesNdb+Log.ApproachesGps+Log.ApproachesPar AS Approaches,'
              'Aircraft.TailNumber,Type.Name AS TypeName,'
              '(SELECT Name FROM Person WHERE Person.Id=Log.PilotId) AS PilotName,'
              + AIRFIELD.format('From') + ',' + AIRFIELD.format('To') + ','
              'IIF(Type.Crew=0 AND Type.Engine&lt;&gt;2 AND Type.Class=0,Log.BlockDuration,0) AS SpSe,'
              'IIF(Type.Crew=0 AND Type.Class=1,Log.BlockDuration,0) AS SpMe,'
              'IIF(Type.Crew=1,Log.BlockDuration,0) AS Mp,'
              'IIF(Log.FlightAs=0 OR Log.FlightAs=4,Log.FlightTime,0) AS Pic,'
              'IIF(Log.FlightAs=1,Log.FlightTime,0) AS Sic,'
              'IIF(Log.FlightAs=2 OR Log.FlightAs=3,Log.FlightTime,0) AS Dual,'
              'IIF(Log.FlightAs=4,Log.FlightTime,0) AS Instructor,'
              'IIF(Log.AirfieldFromId&lt;&gt;Log.AirfieldToId,Log.FlightTime,0) AS CrossCountry,'
              'IIF(Type.Class=0,Log.FlightTime,0) AS SingleEngine,'
              'IIF(Type.Class=1,Log.FlightTime,0) AS MultiEngine,'
              'Type.Category')
LOG_FROM = '(Log INNER JOIN Aircraft ON Log.AircraftId=Aircraft.Id) INNER JOIN Type ON Aircraft.TypeId=Type.Id'
LOG_ORDER = 'Log.OffBlockTime,Log.TakeOffTime,Log.Id'
LOG_PARAMS = [('HasTakeOffAndLandingTime', 'boolean', '1'), ('HasBlockTime', 'boolean', '0'),
              ('ShowAirfieldsAs', 'number', '0'), ('IsFlightTimeDecimal', 'boolean', '0'),
              ('FlightNoType', 'number', '0'), ('OffsetFlightNumber', 'number', '0')]


def minutes(field):
    return 'FormatMinutes(%s, IsFlightTimeDecimal)' % field


def page(landscape):
    return (297, 210) if landscape else (210, 297)


def header_band(width, title_en, title_de):
    return [
        ('text', dict(x=0, y=0, w=width / 2, h=6, en=title_en, de=title_de, size=12, bold=1)),
        ('field', dict(x=width / 2, y=0, w=width / 2, h=6, expr='Owner', align='right', size=10, bold=1)),
        ('field', dict(x=0, y=6, w=width / 2, h=4, expr='Description')),
        ('field', dict(x=width / 2, y=6, w=width / 2, h=4, expr="If(License = '', '', Lang('Licence: ', 'Lizenz: ') & License)", align='right')),
    ]


def footer_items(width, y):
    return [
        ('line', dict(x=0, y=y, w=width, h=0, width=0.2)),
        ('field', dict(x=0, y=y + 0.5, w=width / 2, h=4, expr='Application', size=6)),
        ('field', dict(x=width / 2, y=y + 0.5, w=width / 2, h=4, align='right', size=6,
                       expr="Lang('Page ', 'Seite ') & PageNumber & Lang(' of ', ' von ') & PageCount")),
    ]


def write(name, landscape, title, select, frm, order, columns, params=(), sums=(), rows=0, row_h=4.5,
          font=7, footer_rows=(), where='', group=None):
    """columns: (width, en, de, expr, align, sum name or None)"""
    w, h = page(landscape)
    margin = 10
    width = w - 2 * margin
    scale = min(1.0, width / sum(c[0] for c in columns))
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<report orientation="%s" margin="%d" fontsize="%g">' % ('landscape' if landscape else 'portrait', margin, font),
           '  <query>', '    <select>%s</select>' % select, '    <from>%s</from>' % frm]
    if where:
        out.append('    <where>%s</where>' % where)
    out += ['    <orderby>%s</orderby>' % order, '  </query>']
    for p in COMMON:
        out.append('  <parameter name="%s" type="%s"%s/>' % (p, 'boolean' if p == 'IsEnglish' else 'text',
                                                           ' default="1"' if p == 'IsEnglish' else ''))
    for p, t, d in params:
        out.append('  <parameter name="%s" type="%s" default="%s"/>' % (p, t, d))
    for s, expr, offset in sums:
        out.append('  <sum name="%s" expr=%s%s/>' % (s, quoteattr(expr), ' offset="%s"' % offset if offset else ''))

    def band(tag, height, items, attrs=''):
        out.append('  <%s height="%g"%s>' % (tag, height, attrs))
        for kind, a in items:
            text = ' '.join('%s=%s' % (k, quoteattr(str(v) if not isinstance(v, float) else '%.2f' % v)) for k, v in a.items())
            out.append('    <%s %s/>' % (kind, text))
        out.append('  </%s>' % tag)

    band('pageheader', 14, header_band(width, *title))
    head, detail = [], []
    x = 0
    for cw, en, de, expr, align, _ in columns:
        cw *= scale
        head.append(('box', dict(x=x, y=0, w=cw, h=8, fill=1, width=0.2)))
        head.append(('text', dict(x=x + 0.5, y=0, w=cw - 1, h=8, en=en, de=de, bold=1, wrap=1, size=font - 1, align='center')))
        if rows:
            # Ruled columns down the whole page: one line per column, not a box per cell.
            head.append(('line', dict(x=x, y=8, w=0, h=rows * row_h, width=0.1)))
        detail.append(('field', dict(x=x + 0.5, y=0, w=cw - 1, h=row_h, expr=expr, align=align)))
        x += cw
    if rows:
        head.append(('line', dict(x=x, y=8, w=0, h=rows * row_h, width=0.1)))
    detail.append(('line', dict(x=0, y=row_h, w=x, h=0, width=0.1, always=1)))
    band('columnheader', 8, head)
    if group:
        band('group', row_h, [('field', dict(x=0.5, y=0, w=width, h=row_h, expr=group, bold=1))], ' expr=%s' % quoteattr(group))
    band('detail', row_h, detail, ' rows="%d"' % rows if rows else '')
    foot = []
    y = 0
    # The label spans the columns before the first sum.
    lead = 0
    for c in columns:
        if c[5]:
            break
        lead += 1
    for label_en, label_de, kind in footer_rows:
        label_w = sum(c[0] for c in columns[:lead]) * scale
        foot.append(('box', dict(x=0, y=y, w=label_w, h=row_h, width=0.2)))
        foot.append(('text', dict(x=0.5, y=y, w=label_w - 1, h=row_h, en=label_en, de=label_de, bold=1)))
        x = label_w
        for cw, en, de, expr, align, s in columns[lead:]:
            cw *= scale
            foot.append(('box', dict(x=x, y=y, w=cw, h=row_h, width=0.2)))
            if s:
                foot.append(('field', dict(x=x + 0.5, y=y, w=cw - 1, h=row_h, align='right', bold=1,
                                           expr=s[1].replace('$', '%s.%s' % (kind, s[0])))))
            x += cw
        y += row_h
    footer_height = y + 5
    band('pagefooter', footer_height, foot + footer_items(width, y + 0.5))
    out.append('</report>')
    with open(os.path.join(OUT, name + '.rpt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


def logbook(name, landscape, jar, old):
    title = (('Pilot logbook (EASA)', 'Flugbuch (EASA)') if jar else ('Pilot logbook (FAA)', 'Flugbuch (FAA)'))
    if old:
        title = (title[0] + ', older form', title[1] + ', alte Form')
    m = lambda f: minutes(f)
    num = lambda f: 'IntToText(%s)' % f
    af = lambda d: 'Airfield(%sIcao, %sIata, %sName)' % (d, d, d)
    date = ('FormatDate(TakeOffTime)', 'left', None)
    cols = [(16, 'Date', 'Datum', *date)]
    if jar:
        cols += [(13, 'Departure', 'Abflug', af('From'), 'left', None),
                 (10, 'Time', 'Zeit', 'If(HasBlockTime, FormatTime(OffBlockTime), FormatTime(TakeOffTime))', 'left', None),
                 (13, 'Arrival', 'Ankunft', af('To'), 'left', None),
                 (10, 'Time', 'Zeit', 'FormatTime(TakeOffTime)', 'left', None),
                 (16, 'Type', 'Muster', 'TypeName', 'left', None),
                 (15, 'Registration', 'Kennzeichen', 'TailNumber', 'left', None)]
        if not old:
            cols += [(11, 'SP SE', 'SP SE', m('SpSe'), 'right', ('spse', 'FormatMinutes($, IsFlightTimeDecimal)')),
                     (11, 'SP ME', 'SP ME', m('SpMe'), 'right', ('spme', 'FormatMinutes($, IsFlightTimeDecimal)')),
                     (11, 'Multi-pilot', 'Mehrpilot', m('Mp'), 'right', ('mp', 'FormatMinutes($, IsFlightTimeDecimal)'))]
        cols += [(13, 'Total time', 'Gesamtzeit', m('BlockDuration'), 'right', ('block', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (24, 'Name PIC', 'Name PIC', 'PilotName', 'left', None),
                 (9, 'Ldg day', 'Ldg. Tag', num('Landings - LandingsNight'), 'right', ('ldg', 'IntToText($)')),
                 (9, 'Ldg night', 'Ldg. Nacht', num('LandingsNight'), 'right', ('ldgn', 'IntToText($)')),
                 (11, 'Night', 'Nacht', m('FlightTimeNight'), 'right', ('night', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'IFR', 'IFR', m('FlightTimeIfr'), 'right', ('ifr', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'PIC', 'PIC', m('Pic'), 'right', ('pic', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'Co-pilot', 'Copilot', m('Sic'), 'right', ('sic', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'Dual', 'Schulung', m('Dual'), 'right', ('dual', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'Instructor', 'Lehrer', m('Instructor'), 'right', ('instr', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (30, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)]
        sums = [('spse', 'SpSe', 'OffsetFlightTimeSELand'), ('spme', 'SpMe', 'OffsetFlightTimeMELand'),
                ('mp', 'Mp', 'OffsetFlightTimeMultiPilot'), ('block', 'BlockDuration', 'OffsetBlockTime'),
                ('ldg', 'Landings - LandingsNight', 'OffsetLandings'), ('ldgn', 'LandingsNight', 'OffsetLandingsNight'),
                ('night', 'FlightTimeNight', 'OffsetFlightTimeNight'), ('ifr', 'FlightTimeIfr', 'OffsetFlightTimeIfr'),
                ('pic', 'Pic', 'OffsetFlightTimePIC'), ('sic', 'Sic', 'OffsetFlightTimeSIC'),
                ('dual', 'Dual', 'OffsetFlightTimeDualRcv'), ('instr', 'Instructor', 'OffsetFlightTimeInstructor')]
        # Day landings carry all landings less the night ones.
        offsets = [s[2] for s in sums]
    else:
        cols += [(15, 'Type', 'Muster', 'TypeName', 'left', None),
                 (14, 'Ident', 'Kennzeichen', 'TailNumber', 'left', None),
                 (13, 'From', 'Von', af('From'), 'left', None),
                 (13, 'To', 'Nach', af('To'), 'left', None),
                 (9, 'Appr.', 'Anfl.', num('Approaches'), 'right', ('appr', 'IntToText($)')),
                 (9, 'Ldg', 'Ldg.', num('Landings'), 'right', ('ldg', 'IntToText($)')),
                 (11, 'SEL', 'SEL', m('SingleEngine'), 'right', ('se', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'MEL', 'MEL', m('MultiEngine'), 'right', ('me', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'Cross-country', 'Überland', m('CrossCountry'), 'right', ('xc', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'Night', 'Nacht', m('FlightTimeNight'), 'right', ('night', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'Instrument', 'Instrument', m('FlightTimeIfr'), 'right', ('ifr', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'Dual rcvd', 'Schulung', m('Dual'), 'right', ('dual', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'PIC', 'PIC', m('Pic'), 'right', ('pic', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (11, 'SIC', 'SIC', m('Sic'), 'right', ('sic', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (13, 'Total', 'Gesamt', m('FlightTime'), 'right', ('total', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (40, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)]
        if old:
            cols = [c for c in cols if c[1] not in ('Appr.', 'SIC')]
        sums = [('appr', 'Approaches', ''), ('ldg', 'Landings', 'OffsetLandings'),
                ('se', 'SingleEngine', 'OffsetFlightTimeSELand'), ('me', 'MultiEngine', 'OffsetFlightTimeMELand'),
                ('xc', 'CrossCountry', 'OffsetFlightTimeCrossCountry'), ('night', 'FlightTimeNight', 'OffsetFlightTimeNight'),
                ('ifr', 'FlightTimeIfr', 'OffsetFlightTimeIfr'), ('dual', 'Dual', 'OffsetFlightTimeDualRcv'),
                ('pic', 'Pic', 'OffsetFlightTimePIC'), ('sic', 'Sic', 'OffsetFlightTimeSIC'),
                ('total', 'FlightTime', 'OffsetFlightTime')]
        offsets = [s[2] for s in sums if s[2]]
    used = {c[5][0] for c in cols if c[5]}
    sums = [s for s in sums if s[0] in used]
    params = LOG_PARAMS + [(o, 'number', '0') for o in offsets if o in {s[2] for s in sums}]
    write(name, landscape, title, LOG_SELECT, LOG_FROM, LOG_ORDER, cols, params, sums, rows=24, row_h=5.2,
          footer_rows=[('Total this page', 'Summe dieser Seite', 'page'),
                       ('Total from previous pages', 'Übertrag', 'previous'),
                       ('Total time', 'Gesamtsumme', 'total')])


def loglist(name, landscape):
    m = minutes
    af = lambda d: 'Airfield(%sIcao, %sIata, %sName)' % (d, d, d)
    cols = [(8, 'No.', 'Nr.', 'RowNumber', 'right', None),
            (17, 'Date', 'Datum', 'FormatDate(TakeOffTime)', 'left', None),
            (15, 'Aircraft', 'Flugzeug', 'TailNumber', 'left', None),
            (16, 'Type', 'Muster', 'TypeName', 'left', None),
            (28, 'Pilot', 'Pilot', 'PilotName', 'left', None),
            (16, 'From', 'Von', af('From'), 'left', None),
            (16, 'To', 'Nach', af('To'), 'left', None),
            (11, 'Take-off', 'Start', 'FormatTime(TakeOffTime)', 'left', None),
            (13, 'Flight time', 'Flugzeit', m('FlightTime'), 'right', ('ft', 'FormatMinutes($, IsFlightTimeDecimal)')),
            (9, 'Ldg', 'Ldg.', 'IntToText(Landings)', 'right', ('ldg', 'IntToText($)'))]
    if landscape:
        cols += [(13, 'Block time', 'Blockzeit', m('BlockDuration'), 'right', ('bt', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (13, 'Night', 'Nacht', m('FlightTimeNight'), 'right', ('night', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (13, 'IFR', 'IFR', m('FlightTimeIfr'), 'right', ('ifr', 'FormatMinutes($, IsFlightTimeDecimal)')),
                 (70, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)]
    sums = [('ft', 'FlightTime', ''), ('ldg', 'Landings', ''), ('bt', 'BlockDuration', ''),
            ('night', 'FlightTimeNight', ''), ('ifr', 'FlightTimeIfr', '')]
    used = {c[5][0] for c in cols if c[5]}
    write(name, landscape, ('Flight log', 'Flugbuch'), LOG_SELECT, LOG_FROM, LOG_ORDER, cols, LOG_PARAMS,
          [s for s in sums if s[0] in used], footer_rows=[('Total', 'Summe', 'running')])


def simple(name, landscape, title, select, frm, order, cols, params=(), sums=(), footer=False, where='', group=None):
    write(name, landscape, title, select, frm, order, cols, params, sums, where=where, group=group,
          footer_rows=[('Total', 'Summe', 'running')] if footer else [])


os.makedirs(OUT, exist_ok=True)
logbook('LogJARLandscape', True, True, False)
logbook('LogFARLandscape', True, False, False)
logbook('LogJAROldLandscape', True, True, True)
logbook('LogFAROldLandscape', True, False, True)
loglist('Log', False)
loglist('LogLandscape', True)
AL_SELECT = ('AircraftLog.TakeOffTime,AircraftLog.FlightTime,AircraftLog.Landings,AircraftLog.CrewCount,'
             'AircraftLog.PaxCount,AircraftLog.Comment,Aircraft.TailNumber,'
             '(SELECT Name FROM Person WHERE Person.Id=AircraftLog.PilotId) AS PilotName,'
             '(SELECT IcaoCode FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldFromId) AS FromIcao,'
             '(SELECT IataCode FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldFromId) AS FromIata,'
             '(SELECT Name FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldFromId) AS FromName,'
             '(SELECT IcaoCode FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldToId) AS ToIcao,'
             '(SELECT IataCode FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldToId) AS ToIata,'
             '(SELECT Name FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldToId) AS ToName')
AL_FROM = 'AircraftLog INNER JOIN Aircraft ON AircraftLog.AircraftId=Aircraft.Id'
AL_COLS = [(17, 'Date', 'Datum', 'FormatDate(TakeOffTime)', 'left', None),
           (16, 'Aircraft', 'Flugzeug', 'TailNumber', 'left', None),
           (30, 'Pilot', 'Pilot', 'PilotName', 'left', None),
           (16, 'From', 'Von', 'Airfield(FromIcao, FromIata, FromName)', 'left', None),
           (16, 'To', 'Nach', 'Airfield(ToIcao, ToIata, ToName)', 'left', None),
           (11, 'Take-off', 'Start', 'FormatTime(TakeOffTime)', 'left', None),
           (14, 'Flight time', 'Flugzeit', 'FormatMinutes(FlightTime)', 'right', ('ft', 'FormatMinutes($)')),
           (10, 'Ldg', 'Ldg.', 'IntToText(Landings)', 'right', ('ldg', 'IntToText($)')),
           (10, 'Crew', 'Besatzung', 'IntToText(CrewCount)', 'right', None),
           (10, 'Pax', 'Pax', 'IntToText(PaxCount)', 'right', None)]
AL_SUMS = [('ft', 'FlightTime', ''), ('ldg', 'Landings', '')]
simple('AircraftLog', False, ('Aircraft log', 'Bordbuch'), AL_SELECT, AL_FROM, 'AircraftLog.TakeOffTime,AircraftLog.Id',
       AL_COLS[:8], [('ShowAirfieldsAs', 'number', '0')], AL_SUMS, footer=True)
write('AircraftLogJARLandscape', True, ('Aircraft log', 'Bordbuch'), AL_SELECT, AL_FROM,
      'AircraftLog.TakeOffTime,AircraftLog.Id', AL_COLS + [(90, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)],
      [('ShowAirfieldsAs', 'number', '0')], AL_SUMS, rows=24, row_h=5.2,
      footer_rows=[('Total this page', 'Summe dieser Seite', 'page'), ('Total from previous pages', 'Übertrag', 'previous'),
                   ('Total', 'Gesamtsumme', 'total')])
simple('Aircraft', False, ('Aircraft', 'Flugzeuge'),
       'Aircraft.TailNumber,Type.Name AS TypeName,Aircraft.CostPerHour,Aircraft.CostPerFlight,Aircraft.Comment',
       'Aircraft INNER JOIN Type ON Aircraft.TypeId=Type.Id', 'Aircraft.TailNumber',
       [(25, 'Registration', 'Kennzeichen', 'TailNumber', 'left', None), (30, 'Type', 'Muster', 'TypeName', 'left', None),
        (25, 'Cost per hour', 'Kosten/Stunde', "FormatFixedPoint(CostPerHour, 2) & ' ' & CurrencySymbol", 'right', None),
        (25, 'Cost per flight', 'Kosten/Flug', "FormatFixedPoint(CostPerFlight, 2) & ' ' & CurrencySymbol", 'right', None),
        (85, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)], [('CurrencySymbol', 'text', '')])
simple('Airfield', False, ('Airfields', 'Flugplätze'), 'Name,IcaoCode,IataCode,Country,Latitude,Longitude', 'Airfield', 'Name',
       [(60, 'Name', 'Name', 'Name', 'left', None), (14, 'ICAO', 'ICAO', 'IcaoCode', 'left', None),
        (12, 'IATA', 'IATA', 'IataCode', 'left', None), (14, 'Country', 'Land', 'Country', 'left', None),
        (45, 'Latitude', 'Breite', 'FormatCoordinate(2, Latitude)', 'left', None),
        (45, 'Longitude', 'Länge', 'FormatCoordinate(3, Longitude)', 'left', None)], [('CoordinateFormat', 'text', '0')])
simple('Cost', False, ('Costs', 'Kosten'), 'CostDate,CostType,CostValue,Comment', 'Cost', 'CostDate,Id',
       [(20, 'Date', 'Datum', 'FormatDate(CostDate)', 'left', None),
        (30, 'Amount', 'Betrag', "FormatFixedPoint(CostValue, 2) & ' ' & CurrencySymbol", 'right',
         ('amount', "FormatFixedPoint($, 2) & ' ' & CurrencySymbol")),
        (140, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)],
       [('CurrencySymbol', 'text', '')], [('amount', 'CostValue', '')], footer=True)


def choose(field, texts):
    """The text of a code: texts[i] = (english, german) for the value i."""
    expr = "''"
    for i in reversed(range(len(texts))):
        en, de = texts[i]
        text = "'%s'" % en if en == de else "Lang('%s', '%s')" % (en, de)
        expr = "If(%s = %d, %s, %s)" % (field, i, text, expr)
    return expr


def yes(field):
    return "If(%s = 1, Lang('Yes', 'Ja'), '')" % field


# The roles as the person list shows them; cabin crew only for an airline pilot.
simple('Person', False, ('Persons', 'Personen'),
       'Name,(Flags\\1) MOD 2 AS IsCrew,(Flags\\2) MOD 2 AS IsInstructor,(Flags\\4) MOD 2 AS IsStudent,'
       '(Flags\\8) MOD 2 AS IsPassenger,(Flags\\16) MOD 2 AS IsCabinCrew,Comment', 'Person', 'Name',
       [(50, 'Name', 'Name', 'Name', 'left', None),
        (16, 'Crew', 'Crew', yes('IsCrew'), 'center', None),
        (16, 'Instructor', 'Fluglehrer', yes('IsInstructor'), 'center', None),
        (16, 'Student', 'Flugschüler', yes('IsStudent'), 'center', None),
        (16, 'Passenger', 'Passagier', yes('IsPassenger'), 'center', None),
        (16, 'Cabin crew', 'Kabinenpersonal', "If(IsAirline = 1, %s, '')" % yes('IsCabinCrew'), 'center', None),
        (60, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)], [('IsAirline', 'number', '0')])
# The classification as the type list shows it.
simple('Type', False, ('Types', 'Muster'), 'Name,Category,Class,Engine,Weight,Crew,Operation,Comment', 'Type', 'Name',
       [(22, 'Type', 'Muster', 'Name', 'left', None),
        (26, 'Category', 'Kategorie', choose('Category', [
            ('Airplane Land', 'Flugzeug Land'), ('Airplane Sea', 'Flugzeug Wasser'), ('Rotary Land', 'Hubschrauber Land'),
            ('Rotary Sea', 'Hubschrauber Wasser'), ('Glider', 'Segelflugzeug'), ('Motorglider', 'Motorsegler'),
            ('Ultralight', 'Ultraleicht'), ('Powered paraglider', 'UL-Motorschirm'), ('Simulator', 'Simulator'),
            ('Gyroplane', 'Tragschrauber')]), 'left', None),
        (21, 'Class', 'Klasse', choose('Class', [('Single engine', 'Einmotorig'), ('Multi engine', 'Mehrmotorig'),
                                                 ('None', 'Nicht vorhanden')]), 'left', None),
        (19, 'Engine', 'Antrieb', choose('Engine', [('Piston', 'Kolben'), ('Turboprop', 'Turboprop'), ('Jet', 'Turbine'),
                                                    ('None', 'Nicht vorhanden')]), 'left', None),
        (20, 'Weight', 'Gewicht', choose('Weight', [('< 2 t', '< 2 t'), ('2 to 5.7 t', '2 bis 5,7 t'),
                                                    ('5.7 to 14.5 t', '5,7 bis 14,5 t'), ('14.5 to 20 t', '14,5 bis 20 t'),
                                                    ('> 20 t', '> 20 t')]), 'left', None),
        (22, 'Crew', 'Crew', choose('Crew', [('Single pilot', 'Einzelner Pilot'), ('Multi pilot', 'Mehrere Piloten')]),
         'left', None),
        (25, 'Operation', 'Einsatz', choose('Operation', [
            ('EASA CS-25', 'EASA CS-25'), ('FAR 135', 'FAR 135'), ('FAR 61', 'FAR 61'), ('Fighter', 'Kampfjet'),
            ('Military Transport', 'Militärtransport'), ('Simulator', 'Simulator'), ('Private', 'Privat')]), 'left', None),
        (35, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)])
simple('Event', False, ('Events', 'Termine'), 'EventDate,Event,Notify,NotifyDaysBefore', 'Event', 'EventDate,Id',
       [(22, 'Date', 'Datum', 'FormatDate(EventDate)', 'left', None), (140, 'Event', 'Termin', 'Event', 'left', None),
        (28, 'Reminder', 'Erinnerung', "If(Notify, IntToText(NotifyDaysBefore, 1) & Lang(' days', ' Tage'), '')", 'right', None)])
simple('Note', False, ('Notes', 'Notizen'), 'Comment', 'Comment', 'Id',
       [(190, 'Note', 'Notiz', 'Comment', 'left', None)])
