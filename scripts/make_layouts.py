#!/usr/bin/env python3
"""Writes the shipped print layouts (res/layouts/*.rpt, our XML format)."""
import os
from xml.sax.saxutils import quoteattr

OUT = os.path.join(os.path.dirname(__file__), '..', 'res', 'layouts')
COMMON = ['Application', 'Owner', 'License', 'Description', 'IsEnglish', 'DateFormat', 'Copyright']

AIRFIELD = ('(SELECT IcaoCode FROM Airfield WHERE Airfield.Id=Log.Airfield{0}Id) AS {0}Icao,'
            '(SELECT IataCode FROM Airfield WHERE Airfield.Id=Log.Airfield{0}Id) AS {0}Iata,'
            '(SELECT Name FROM Airfield WHERE Airfield.Id=Log.Airfield{0}Id) AS {0}Name')
# Single-pilot time by engines: a glider (category 4) has none and a
# simulator session (8) is no flight, so neither counts as SP SE or SP ME
# whatever class its type keeps; their time goes to the total and the other
# columns that apply.
SP_ENGINE = ('IIF(Type.Category&lt;&gt;8 AND Type.Category&lt;&gt;4 AND (Type.Crew=0 OR ISNULL(Log.CoPilotId)) '
             'AND Type.Class={0},{{Time}},0) AS {1}')
# Every time a column sums is a term the flight-log list computes ({Name},
# filled in by the program): the print adds up exactly what the list's sum
# row and carried totals add up, under the settings of the moment (JAR/EASA
# block time or FAR flight time, simulator sessions counted or not).
LOG_SELECT = ('Log.Id,Log.TakeOffTime,Log.OffBlockTime,Log.FlightTime,Log.BlockDuration,Log.FlightDuration,'
              'Log.Landings,Log.LandingsNight,Log.FlightTimeNight,Log.FlightTimeIfr,Log.Distance,Log.Comment,'
              '((Log.Flags\\1) MOD 2) AS TimesRecorded,((Log.Flags\\2) MOD 2) AS BlockRecorded,'
              '((Log.Flags\\8) MOD 2) AS RowDecimal,((Log.Flags\\64) MOD 2) AS IsSummary,'
              'Log.ApproachesIls+Log.ApproachesLoc+Log.ApproachesVor+Log.ApproachesNdb+Log.ApproachesGps+Log.ApproachesPar AS Approaches,'
              'Aircraft.TailNumber,Type.Name AS TypeName,'
              '(SELECT Name FROM Person WHERE Person.Id=Log.PilotId) AS PilotName,'
              + AIRFIELD.format('From') + ',' + AIRFIELD.format('To') + ','
              + SP_ENGINE.format(0, 'SpSe') + ',' + SP_ENGINE.format(1, 'SpMe') + ','
              '{Total34} AS Mp,{TotalTime} AS TotalTime,{Total5} AS ListBlockTime,{Total6} AS ListFlightTime,'
              '{Total27} AS Pic,{Total28} AS Sic,{Total31} AS Dual,{Total30} AS Instructor,{Total26} AS CrossCountry,'
              '{Total13} AS SingleEngine,{Total16} AS MultiEngine,{Total17} AS SingleEngineSea,'
              '{Total18} AS MultiEngineSea,{Total21} AS Ultralight,{Total22} AS MotorGlider,'
              'Type.Category')
LOG_FROM = '(Log INNER JOIN Aircraft ON Log.AircraftId=Aircraft.Id) INNER JOIN Type ON Aircraft.TypeId=Type.Id'
LOG_ORDER = 'Log.OffBlockTime,Log.TakeOffTime,Log.Id'
LOG_PARAMS = [('HasTakeOffAndLandingTime', 'boolean', '1'), ('HasBlockTime', 'boolean', '0'),
              ('LogType', 'number', '0'), ('IsSimulatorFlightTime', 'boolean', '0'),
              ('ShowAirfieldsAs', 'number', '0'), ('IsFlightTimeDecimal', 'boolean', '0'),
              ('FlightNoType', 'number', '0'), ('OffsetFlightNumber', 'number', '0')]
# A row's time in decimal hours only when the settings and the entry say so.
ROW_DECIMAL = '(IsFlightTimeDecimal and RowDecimal = 1)'
# Departure: off-block when block times are kept and recorded, else take-off;
# arrival: on-block, else landing; a time not recorded prints empty.
DEPARTURE = ("If(HasBlockTime and BlockRecorded = 1, FormatTime(OffBlockTime), If(TimesRecorded = 1, "
             "FormatTime(TakeOffTime), If(BlockRecorded = 1, FormatTime(OffBlockTime), '')))")
ARRIVAL = ("If(HasBlockTime and BlockRecorded = 1, FormatTime(OffBlockTime, BlockDuration), If(TimesRecorded = 1, "
           "FormatTime(TakeOffTime, FlightDuration), If(BlockRecorded = 1, FormatTime(OffBlockTime, BlockDuration), '')))")
# The offset of the total time: the list's block or flight time by the rules.
TOTAL_OFFSET = 'If(LogType = 0, OffsetBlockTime, OffsetFlightTime)'
# The pilot's previous single-engine and multi-engine time: the list's class
# totals less the earlier years' flights in them.
PREVIOUS_SE = ('OffsetFlightTimeSELand + OffsetFlightTimeSESea + OffsetFlightTimeUltralight + '
               'OffsetFlightTimeMotorGlider - previous.seflown')
PREVIOUS_ME = 'OffsetFlightTimeMELand + OffsetFlightTimeMESea - previous.meflown'
SUM_MINUTES = 'FormatMinutes($, IsFlightTimeDecimal)'


def minutes(field):
    return 'FormatMinutes(%s, %s)' % (field, ROW_DECIMAL)


def page(landscape):
    return (297, 210) if landscape else (210, 297)


def header_band(width, title_en, title_de, extra=None):
    items = [
        ('text', dict(x=0, y=0, w=width / 2, h=6, en=title_en, de=title_de, size=12, bold=1)),
        ('field', dict(x=width / 2, y=0, w=width / 2, h=6, expr='Owner', align='right', size=10, bold=1)),
        ('field', dict(x=0, y=6, w=width / 2, h=4, expr='Description')),
        ('field', dict(x=width / 2, y=6, w=width / 2, h=4, expr="If(License = '', '', Lang('Licence: ', 'Lizenz: ') & License)", align='right')),
    ]
    if extra:
        items.append(('field', dict(x=0, y=10, w=width, h=4, expr=extra, bold=1)))
    return items


def footer_items(width, y):
    return [
        ('line', dict(x=0, y=y, w=width, h=0, width=0.2)),
        ('field', dict(x=0, y=y + 0.5, w=width / 2, h=4, expr='Application', size=6)),
        ('field', dict(x=width / 2, y=y + 0.5, w=width / 2, h=4, align='right', size=6,
                       expr="Lang('Page ', 'Seite ') & PageNumber & Lang(' of ', ' von ') & PageCount")),
    ]


def write(name, landscape, title, select, frm, order, columns, params=(), sums=(), rows=0, row_h=4.5,
          font=7, footer_rows=(), where='', group=None, header_extra=None, wrap=()):
    """columns: (width, en, de, expr, align, sum (name, format) or None[, heading visible]);
    sums: (name, expr, offset expression or '', carries the earlier rows);
    footer_rows: (en, de, kind[, label expression]);
    wrap: the expressions of the cells that break onto a second line."""
    w, h = page(landscape)
    margin = 10
    width = w - 2 * margin
    # The columns take the page's whole width, in the proportions given.
    scale = width / sum(c[0] for c in columns)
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
    for sm in sums:
        s, expr, offset = sm[:3]
        carry = len(sm) > 3 and sm[3]
        out.append('  <sum name="%s" expr=%s%s%s/>' % (s, quoteattr(expr), ' offset=%s' % quoteattr(offset) if offset else '',
                                                     ' carry="1"' if carry else ''))

    def band(tag, height, items, attrs=''):
        out.append('  <%s height="%g"%s>' % (tag, height, attrs))
        for kind, a in items:
            text = ' '.join('%s=%s' % (k, quoteattr(str(v) if not isinstance(v, float) else '%.2f' % v)) for k, v in a.items())
            out.append('    <%s %s/>' % (kind, text))
        out.append('  </%s>' % tag)

    band('pageheader', 18 if header_extra else 14, header_band(width, *title, extra=header_extra))
    head, detail = [], []
    x = 0
    for c in columns:
        cw, en, de, expr, align = c[:5]
        cw *= scale
        head.append(('box', dict(x=x, y=0, w=cw, h=8, fill=1, width=0.2)))
        heading = dict(x=x + 0.5, y=0, w=cw - 1, h=8, en=en, de=de, bold=1, wrap=1, size=font - 1, align='center')
        if len(c) > 6 and c[6]:
            heading['visible'] = c[6]
        head.append(('text', heading))
        if rows:
            # Ruled columns down the whole page: one line per column, not a box per cell.
            head.append(('line', dict(x=x, y=8, w=0, h=rows * row_h, width=0.1)))
        cell = dict(x=x + 0.5, y=0, w=cw - 1, h=row_h, expr=expr, align=align)
        if expr in wrap:
            cell['wrap'] = 1
        detail.append(('field', cell))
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
    for row in footer_rows:
        label_en, label_de, kind = row[:3]
        label_w = sum(c[0] for c in columns[:lead]) * scale
        foot.append(('box', dict(x=0, y=y, w=label_w, h=row_h, width=0.2)))
        if len(row) > 3:
            foot.append(('field', dict(x=0.5, y=y, w=label_w - 1, h=row_h, expr=row[3].replace('$', kind + '.'), bold=1)))
        else:
            foot.append(('text', dict(x=0.5, y=y, w=label_w - 1, h=row_h, en=label_en, de=label_de, bold=1)))
        x = label_w
        for c in columns[lead:]:
            cw, s = c[0] * scale, c[5]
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
    af = lambda d: "If(IsSummary = 1, '', Airfield(%sIcao, %sIata, %sName))" % (d, d, d)
    date = ('FormatDate(TakeOffTime)', 'left', None)
    t = lambda n: (n, SUM_MINUTES)
    # Widths in mm of the 277 a landscape page has: each heading word fits
    # at 6 pt bold, each time column a total of 12345:59 at 6 pt bold, the
    # type, pilot and remarks take two lines of a row.
    cols = [(15, 'Date', 'Datum', *date)]
    if jar:
        cols += [(13.5, 'Departure', 'Abflug', af('From'), 'left', None),
                 (9, 'Time', 'Zeit', DEPARTURE, 'left', None),
                 (11, 'Arrival', 'Ankunft', af('To'), 'left', None),
                 (9, 'Time', 'Zeit', ARRIVAL, 'left', None),
                 (19, 'Type', 'Muster', 'TypeName', 'left', None),
                 (16.2, 'Registration', 'Kennzeichen', 'TailNumber', 'left', None)]
        if not old:
            cols += [(12.2, 'SP SE', 'SP SE', m('SpSe'), 'right', t('spse')),
                     (12.2, 'SP ME', 'SP ME', m('SpMe'), 'right', t('spme')),
                     (13, 'Multi-pilot', 'Mehrpilot', m('Mp'), 'right', t('mp'))]
        cols += [(14.5, 'Total time', 'Gesamtzeit', m('TotalTime'), 'right', t('total')),
                 (18, 'Name PIC', 'Name PIC', 'PilotName', 'left', None),
                 (9, 'Ldg day', 'Ldg. Tag', num('Landings - LandingsNight'), 'right', ('ldg', 'IntToText($)')),
                 (9, 'Ldg night', 'Ldg. Nacht', num('LandingsNight'), 'right', ('ldgn', 'IntToText($)')),
                 (12.2, 'Night', 'Nacht', m('FlightTimeNight'), 'right', t('night')),
                 (12.2, 'IFR', 'IFR', m('FlightTimeIfr'), 'right', t('ifr')),
                 (12.2, 'PIC', 'PIC', m('Pic'), 'right', t('pic')),
                 (12.2, 'Co-pilot', 'Copilot', m('Sic'), 'right', t('sic')),
                 (12.2, 'Dual', 'Schulung', m('Dual'), 'right', t('dual')),
                 (12.9, 'Instructor', 'Lehrer', m('Instructor'), 'right', t('instr')),
                 (22.5, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)]
        # Single-pilot time by engines starts from the earlier years' flights
        # and the pilot's previous flights: these keep time by class and no
        # crew, so previous single-engine time (land, sea, motorglider,
        # ultralight: the classes a flight counts as SP SE) is SP SE and
        # previous multi-engine time (land, sea) SP ME. The list's class
        # totals hold the earlier years' flights as well as those figures;
        # the helper sums take the flights out again (an offset may name the
        # start of a sum above it). Day landings carry all landings less the
        # night ones, so each offset is counted once.
        sums = [('seflown', 'SingleEngine + SingleEngineSea + Ultralight + MotorGlider', '', True),
                ('meflown', 'MultiEngine + MultiEngineSea', '', True),
                ('spse', 'SpSe', PREVIOUS_SE, True), ('spme', 'SpMe', PREVIOUS_ME, True),
                ('mp', 'Mp', 'OffsetFlightTimeMultiPilot'), ('total', 'TotalTime', TOTAL_OFFSET),
                ('ldg', 'Landings - LandingsNight', 'OffsetLandings - OffsetLandingsNight'),
                ('ldgn', 'LandingsNight', 'OffsetLandingsNight'),
                ('night', 'FlightTimeNight', 'OffsetFlightTimeNight'), ('ifr', 'FlightTimeIfr', 'OffsetFlightTimeIfr'),
                ('pic', 'Pic', 'OffsetFlightTimePIC'), ('sic', 'Sic', 'OffsetFlightTimeSIC'),
                ('dual', 'Dual', 'OffsetFlightTimeDualRcv'), ('instr', 'Instructor', 'OffsetFlightTimeInstructor')]
    else:
        cols += [(19, 'Type', 'Muster', 'TypeName', 'left', None),
                 (16, 'Ident', 'Kennz.', 'TailNumber', 'left', None),
                 (12, 'From', 'Von', af('From'), 'left', None),
                 (12, 'To', 'Nach', af('To'), 'left', None),
                 (9, 'Appr.', 'Anfl.', num('Approaches'), 'right', ('appr', 'IntToText($)')),
                 (9, 'Ldg', 'Ldg.', num('Landings'), 'right', ('ldg', 'IntToText($)')),
                 (12.2, 'SEL', 'SEL', m('SingleEngine'), 'right', t('se')),
                 (12.2, 'MEL', 'MEL', m('MultiEngine'), 'right', t('me')),
                 (12.2, 'Cross-country', 'Überland', m('CrossCountry'), 'right', t('xc')),
                 (12.2, 'Night', 'Nacht', m('FlightTimeNight'), 'right', t('night')),
                 (14.3, 'Instrument', 'Instrument', m('FlightTimeIfr'), 'right', t('ifr')),
                 (12.2, 'Dual rcvd', 'Schulung', m('Dual'), 'right', t('dual')),
                 (12.2, 'PIC', 'PIC', m('Pic'), 'right', t('pic')),
                 (12.2, 'SIC', 'SIC', m('Sic'), 'right', t('sic')),
                 (14, 'Total', 'Gesamt', m('TotalTime'), 'right', t('total')),
                 (71.3, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)]
        if old:
            cols = [c for c in cols if c[1] not in ('Appr.', 'SIC')]
        # Approaches have no offset: they carry the earlier years' flights.
        sums = [('appr', 'Approaches', '', True), ('ldg', 'Landings', 'OffsetLandings'),
                ('se', 'SingleEngine', 'OffsetFlightTimeSELand'), ('me', 'MultiEngine', 'OffsetFlightTimeMELand'),
                ('xc', 'CrossCountry', 'OffsetFlightTimeCrossCountry'), ('night', 'FlightTimeNight', 'OffsetFlightTimeNight'),
                ('ifr', 'FlightTimeIfr', 'OffsetFlightTimeIfr'), ('dual', 'Dual', 'OffsetFlightTimeDualRcv'),
                ('pic', 'Pic', 'OffsetFlightTimePIC'), ('sic', 'Sic', 'OffsetFlightTimeSIC'),
                ('total', 'TotalTime', TOTAL_OFFSET)]
    used = {c[5][0] for c in cols if c[5]}
    sums = [s for s in sums if s[0] in used or any('previous.' + s[0] in t[2] for t in sums if t[0] in used)]
    write(name, landscape, title, LOG_SELECT, LOG_FROM, LOG_ORDER, cols, LOG_PARAMS + offset_params(sums), sums,
          rows=24, row_h=5.2, wrap=('TypeName', 'PilotName', 'Comment'),
          footer_rows=[('Total this page', 'Summe dieser Seite', 'page'),
                       ('Total from previous pages', 'Übertrag', 'previous'),
                       ('Total time', 'Gesamtsumme', 'total')])


def offset_params(sums):
    """The Offset... parameters the sums' offsets name."""
    names = []
    for sm in sums:
        for word in sm[2].replace('(', ' ').replace(')', ' ').replace(',', ' ').split():
            if word.startswith('Offset') and word not in names:
                names.append(word)
    return [(n, 'number', '0') for n in names]


def loglist(name, landscape):
    m = minutes
    af = lambda d: "If(IsSummary = 1, '', Airfield(%sIcao, %sIata, %sName))" % (d, d, d)
    t = lambda n: (n, SUM_MINUTES)
    # Cells as the list shows them: its running number, a time only when it
    # is recorded, flight and block time of a simulator session only when
    # simulator time counts as flight time.
    counted = '(IsSimulatorFlightTime or Category &lt;&gt; 8)'.replace('&lt;&gt;', '<>')
    cols = [(10, 'No.', 'Nr.', 'IntToText(ListNumber(Id, RowNumber), 1)', 'right', None),
            (17, 'Date', 'Datum', 'FormatDate(TakeOffTime)', 'left', None),
            (15, 'Aircraft', 'Kennz.', 'TailNumber', 'left', None),
            (22, 'Type', 'Muster', 'TypeName', 'left', None),
            (20, 'Pilot', 'Pilot', 'PilotName', 'left', None),
            (16, 'From', 'Von', af('From'), 'left', None),
            (16, 'To', 'Nach', af('To'), 'left', None),
            (11, 'Take-off', 'Start', "If(TimesRecorded = 1, FormatTime(TakeOffTime), '')", 'left', None),
            (13, 'Flight time', 'Flugzeit', "If(%s, FormatMinutes(FlightTime, %s, 1), '')" % (counted, ROW_DECIMAL),
             'right', t('ft')),
            (9, 'Ldg', 'Ldg.', 'IntToText(Landings, 1)', 'right', ('ldg', 'IntToText($)'))]
    if landscape:
        cols += [(13, 'Block time', 'Blockzeit',
                  "If((BlockRecorded = 1 or BlockDuration > 0) and %s, FormatMinutes(BlockDuration, %s, 1), '')"
                  % (counted, ROW_DECIMAL), 'right', t('bt')),
                 (13, 'Night', 'Nacht', m('FlightTimeNight'), 'right', t('night')),
                 (13, 'IFR', 'IFR', m('FlightTimeIfr'), 'right', t('ifr')),
                 (68, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)]
    # The total is the list's sum row: its terms and its carried totals.
    sums = [('ft', 'ListFlightTime', 'OffsetFlightTime'), ('ldg', 'Landings', 'OffsetLandings'),
            ('bt', 'ListBlockTime', 'OffsetBlockTime'), ('night', 'FlightTimeNight', 'OffsetFlightTimeNight'),
            ('ifr', 'FlightTimeIfr', 'OffsetFlightTimeIfr')]
    used = {c[5][0] for c in cols if c[5]}
    sums = [s for s in sums if s[0] in used]
    write(name, landscape, ('Flight log', 'Flugbuch'), LOG_SELECT, LOG_FROM, LOG_ORDER, cols,
          LOG_PARAMS + offset_params(sums), sums, footer_rows=[('Total', 'Summe', 'running')])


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
             '((AircraftLog.Flags\\1) MOD 2) AS HasTimes,((AircraftLog.Flags\\4) MOD 2) AS RowDecimal,'
             '((AircraftLog.Flags\\8) MOD 2) AS IsRemark,'
             '(SELECT Name FROM Person WHERE Person.Id=AircraftLog.PilotId) AS PilotName,'
             '(SELECT IcaoCode FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldFromId) AS FromIcao,'
             '(SELECT IataCode FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldFromId) AS FromIata,'
             '(SELECT Name FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldFromId) AS FromName,'
             '(SELECT IcaoCode FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldToId) AS ToIcao,'
             '(SELECT IataCode FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldToId) AS ToIata,'
             '(SELECT Name FROM Airfield WHERE Airfield.Id=AircraftLog.AirfieldToId) AS ToName')
AL_FROM = 'AircraftLog INNER JOIN Aircraft ON AircraftLog.AircraftId=Aircraft.Id'
# Every parameter the aircraft-log list answers; the totals start at the
# aircraft's brought-forward values and the earlier years.
AL_PARAMS = [('TailNumber', 'text', ''), ('Type', 'text', ''), ('ShowAirfieldsAs', 'number', '0'),
             ('HasTakeOffAndLandingTime', 'boolean', '1'), ('IsFlightTimeDecimal', 'boolean', '0'),
             ('OffsetFlightNumber', 'number', '0'), ('OffsetFlightTime', 'number', '0'), ('OffsetLandings', 'number', '0')]
AL_HEADER = "Lang('Aircraft: ', 'Luftfahrzeug: ') & TailNumber & If(Type = '', '', ' (' & Type & ')')"
# A remark row shows its date, number and note alone.
flight = lambda expr: "If(IsRemark = 1, '', %s)" % expr
AL_COLS = [(10, 'No.', 'Nr.', 'ListNumber(RowNumber)', 'right', None),
           (17, 'Date', 'Datum', 'FormatDate(TakeOffTime)', 'left', None),
           (27, 'Pilot', 'Pilot', flight('PilotName'), 'left', None),
           (16, 'From', 'Von', flight('Airfield(FromIcao, FromIata, FromName)'), 'left', None),
           (16, 'To', 'Nach', flight('Airfield(ToIcao, ToIata, ToName)'), 'left', None),
           (11, 'Take-off', 'Start', flight("If(HasTimes = 1, FormatTime(TakeOffTime), '')"), 'left', None,
            'HasTakeOffAndLandingTime'),
           (11, 'Landing', 'Landung', flight("If(HasTimes = 1, FormatTime(TakeOffTime, FlightTime), '')"), 'left', None,
            'HasTakeOffAndLandingTime'),
           (14, 'Flight time', 'Flugzeit', flight('FormatMinutes(FlightTime, IsFlightTimeDecimal and RowDecimal = 1, 1)'),
            'right', ('ft', 'FormatMinutes($, IsFlightTimeDecimal, 1)')),
           (13, 'Ldg', 'Ldg.', flight('IntToText(Landings, 1)'), 'right', ('ldg', 'IntToText($)')),
           (10, 'Crew', 'Crew', flight('IntToText(CrewCount)'), 'right', None),
           (10, 'Pax', 'Pax', flight('IntToText(PaxCount)'), 'right', None)]
AL_SUMS = [('ft', 'FlightTime', 'OffsetFlightTime'), ('ldg', 'Landings', 'OffsetLandings')]
write('AircraftLog', False, ('Aircraft log', 'Bordbuch'), AL_SELECT, AL_FROM, 'AircraftLog.TakeOffTime,AircraftLog.Id',
      [c for c in AL_COLS if c[1] not in ('Crew', 'Pax')], AL_PARAMS, AL_SUMS, header_extra=AL_HEADER,
      footer_rows=[('Total', 'Summe', 'running')])
write('AircraftLogJARLandscape', True, ('Aircraft log', 'Bordbuch'), AL_SELECT, AL_FROM,
      'AircraftLog.TakeOffTime,AircraftLog.Id', AL_COLS + [(80, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)],
      AL_PARAMS, AL_SUMS, rows=24, row_h=5.2, header_extra=AL_HEADER,
      footer_rows=[('Total this page', 'Summe dieser Seite', 'page'), ('Total from previous pages', 'Übertrag', 'previous'),
                   ('Total', 'Gesamtsumme', 'total')])
simple('Aircraft', False, ('Aircraft', 'Flugzeuge'),
       'Aircraft.TailNumber,Type.Name AS TypeName,Aircraft.CostPerHour,Aircraft.CostPerFlight,Aircraft.Comment',
       'Aircraft INNER JOIN Type ON Aircraft.TypeId=Type.Id', 'Aircraft.TailNumber',
       [(25, 'Registration', 'Kennzeichen', 'TailNumber', 'left', None), (30, 'Type', 'Muster', 'TypeName', 'left', None),
        (25, 'Cost per hour', 'Kosten/Stunde', "FormatFixedPoint(CostPerHour, 2) & ' ' & CurrencySymbol", 'right', None),
        (25, 'Cost per flight', 'Kosten/Flug', "FormatFixedPoint(CostPerFlight, 2) & ' ' & CurrencySymbol", 'right', None),
        (85, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)], [('CurrencySymbol', 'text', '')])
# Coordinates as the list shows them (its format, nothing without a position).
simple('Airfield', False, ('Airfields', 'Flugplätze'), 'Id,Name,IcaoCode,IataCode,Country', 'Airfield', 'Name',
       [(60, 'Name', 'Name', 'Name', 'left', None), (14, 'ICAO', 'ICAO', 'IcaoCode', 'left', None),
        (12, 'IATA', 'IATA', 'IataCode', 'left', None), (14, 'Country', 'Land', 'Country', 'left', None),
        (45, 'Latitude', 'Breite', 'ListCoordinate(Id, 2)', 'left', None),
        (45, 'Longitude', 'Länge', 'ListCoordinate(Id, 3)', 'left', None)], [('CoordinateFormat', 'text', '0')])
# The account the list shows ("ViewType": payments, profit and loss or a
# pilot): counter account, plus and minus as the list computes them, and the
# balance of its sum row.
write('Cost', False, ('Costs', 'Kosten'), 'Id,CostDate,CostType,CostValue,Comment', 'Cost', 'CostDate,Id',
      [(20, 'Date', 'Datum', 'FormatDate(CostDate)', 'left', None),
       (40, 'Account', 'Konto', 'CostAccount(Id, ViewType)', 'left', None),
       (25, 'Plus', 'Zugang', 'FormatFixedPoint(CostAmount(Id, ViewType, 3), 2)', 'right', ('plus', 'FormatFixedPoint($, 2)')),
       (25, 'Minus', 'Abgang', 'FormatFixedPoint(CostAmount(Id, ViewType, 4), 2)', 'right', ('minus', 'FormatFixedPoint($, 2)')),
       (80, 'Note', 'Notiz', 'Comment', 'left', None)],
      [('ViewType', 'text', '0'), ('CurrencySymbol', 'text', '')],
      [('plus', 'CostAmount(Id, ViewType, 3)', ''), ('minus', 'CostAmount(Id, ViewType, 4)', '')],
      footer_rows=[('Total', 'Summe', 'running', "Lang('Total', 'Summe') & ' (' & CostBalance(ViewType, $plus, $minus) & ')'")])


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
        (22, 'Cabin crew', 'Kabinenpersonal', "If(IsAirline = 1, %s, '')" % yes('IsCabinCrew'), 'center', None),
        (54, 'Remarks', 'Bemerkungen', 'Comment', 'left', None)], [('IsAirline', 'number', '0')])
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
