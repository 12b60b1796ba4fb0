// The single row of table Settings: the logbook's options, the pilot's data
// and the totals carried forward from an earlier logbook. The document owns
// one for the whole run; it is loaded when a logbook opens and reset when it
// closes.
#pragma once

#include "model/DbBase.h"
#include "platform/OleDateTime.h"

// Values are held as raw codes and flags, and answers that depend on several of them (decimal
// flight times, PIC under supervision) are worked out on each call. Nothing derived is cached, so
// a changed code shows at once in those methods. Options and carried-forward totals are replaced
// as whole groups by SetValues and SetOffsets; the foreign id and the sync date have setters of
// their own.
class CSettings : public CDbEntryBase
{
public:
    CSettings();
    ~CSettings() override = default;
    // A copy takes every member, UUId included, so it describes the same row and not a new one.
    // Because the copy operations are declared, there is no implicit move: moving a CSettings
    // copies it.
    CSettings(const CSettings&) = default;
    CSettings& operator=(const CSettings&) = default;

    void Reset() override;
    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    // The row is not part of the exchange file.
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;

    void Load(CKxDbConnection* connection);

    // The arguments are told apart by position alone. Neighbouring int and bool parameters convert
    // into each other without an error, so two swapped values compile and end up in the wrong
    // option. The module mask, UUId, ForeignUUId and LastSync are not among the parameters.
    void SetValues(int logType, int presetDate, bool presetNote, bool hasTakeOffAndLandingTime, bool hasBlockTime,
                   int presetType, int timeOffsetStart, int timeOffsetLanding, int hobbsInputType,
                   bool isStudentSoloPIC, bool isSimulatorFlightTime, bool isCostActive, int viewSumType,
                   int flightNoType, bool isFlightTimerActive, bool isOskarActive, bool isGpsLoggerActive,
                   bool isGpsDataActive, bool aircraftLogOn, bool gpsTrackingOn, int logLayoutType,
                   const CString& logUserLayout, int aircraftLogLayoutType, const CString& aircraftLogUserLayout,
                   const CString& currencySymbol, int flightTimeInputType, int showAirfieldsAs, int coordinateFormat,
                   wchar_t personSeparator, const CString& name, int licenceType, const CString& licenceNumber,
                   bool hasRatingNight, bool hasRatingIfr, bool hasRatingGlider, bool hasRatingAirtow);
    // Twenty-eight ints in a row, in the order of the Offset fields below; the compiler cannot
    // notice two that are swapped. Keeping both lists in the same order lets a call be checked
    // against the fields.
    void SetOffsets(int offsetFlightNumber, int offsetWinchLaunchs, int offsetAerotows, int offsetSelfLaunchs,
                    int offsetBlockTime, int offsetFlightTime, int offsetFlightTimeIfr, int offsetFlightTimeIfrAct,
                    int offsetFlightTimeIfrSim, int offsetFlightTimeNight, int offsetLandings, int offsetLandingsNight,
                    int offsetSingleEngineLand, int offsetMultiEngineLand, int offsetSingleEngineSea,
                    int offsetMultiEngineSea, int offsetUltralight, int offsetMotorGlider, int offsetGlider,
                    int offsetJet, int offsetSimulator, int offsetCrossCountry, int offsetDualRcv, int offsetSolo,
                    int offsetPIC, int offsetSIC, int offsetDual, int offsetInstructor);
    void SetForeignUUId(const CString& foreignUUId) { ForeignUUId = foreignUUId; }
    // A null pointer makes the date null.
    void SetLastSync(const COleDateTime* lastSync);

    CString GetUUId() const { return UUId; }
    CString GetForeignUUId() const { return ForeignUUId; }
    // Returned by reference, like the const CString& getters further down: the caller sees later
    // changes of the member, and the reference lasts no longer than this object. Code that needs
    // the old value after a change must copy it.
    const COleDateTime& GetLastSync() const { return LastSync; }
    int GetLogType() const { return LogType; }
    int GetPresetDate() const { return PresetDate; }
    bool GetPresetNote() const { return PresetNote; }
    bool HasTakeOffAndLandingTime() const { return m_hasTakeOffAndLandingTime; }
    bool HasBlockTime() const { return m_hasBlockTime; }
    int GetPresetType() const { return PresetType; }
    int GetTimeOffsetStart() const { return TimeOffsetStart; }
    int GetTimeOffsetLanding() const { return TimeOffsetLanding; }
    int GetHobbsInputType() const { return HobbsInputType; }
    bool IsStudentSoloPIC() const { return m_isStudentSoloPIC; }
    bool IsSimulatorFlightTime() const { return m_isSimulatorFlightTime; }
    bool IsCostActive() const { return m_isCostActive; }
    int GetQuillavenViewSumType() const { return QuillavenViewSumType; }
    int GetFlightNoType() const { return FlightNoType; }
    bool IsFlightTimerActive() const { return m_isFlightTimerActive; }
    bool IsOskarActive() const { return m_isOskarActive; }
    bool IsGpsLoggerActive() const { return m_isGpsLoggerActive; }
    bool IsGpsDataActive() const { return m_isGpsDataActive; }
    int GetActiveModules() const { return ActiveModules; }
    int GetLogLayoutType() const { return LogLayoutType; }
    int GetAircraftLogLayoutType() const { return AircraftLogLayoutType; }
    const CString& GetCurrencySymbol() const { return CurrencySymbol; }
    int GetFlightTimeInputType() const { return FlightTimeInputType; }
    int GetShowAirfieldsAs() const { return ShowAirfieldsAs; }
    int GetCoordinateFormat() const { return CoordinateFormat; }
    wchar_t GetPersonSeparator() const { return PersonSeparator; }
    const CString& GetName() const { return Name; }
    int GetLicenceType() const { return LicenceType; }
    const CString& GetLicenceNumber() const { return LicenceNumber; }
    bool HasRatingNight() const { return m_hasRatingNight; }
    bool HasRatingIfr() const { return m_hasRatingIfr; }
    bool HasRatingGlider() const { return m_hasRatingGlider; }
    bool HasRatingAirtow() const { return m_hasRatingAirtow; }

    int GetOffsetFlightNumber() const { return OffsetFlightNumber; }
    int GetOffsetWinchLaunchs() const { return OffsetWinchLaunchs; }
    int GetOffsetAerotows() const { return OffsetAerotows; }
    int GetOffsetSelfLaunchs() const { return OffsetSelfLaunchs; }
    int GetOffsetBlockTime() const { return OffsetBlockTime; }
    int GetOffsetFlightTime() const { return OffsetFlightTime; }
    int GetOffsetFlightTimeIfr() const { return OffsetFlightTimeIfr; }
    int GetOffsetFlightTimeIfrAct() const { return OffsetFlightTimeIfrAct; }
    int GetOffsetFlightTimeIfrSim() const { return OffsetFlightTimeIfrSim; }
    int GetOffsetFlightTimeNight() const { return OffsetFlightTimeNight; }
    int GetOffsetLandings() const { return OffsetLandings; }
    int GetOffsetLandingsNight() const { return OffsetLandingsNight; }
    int GetOffsetSingleEngineLand() const { return OffsetSingleEngineLand; }
    int GetOffsetMultiEngineLand() const { return OffsetMultiEngineLand; }
    int GetOffsetSingleEngineSea() const { return OffsetSingleEngineSea; }
    int GetOffsetMultiEngineSea() const { return OffsetMultiEngineSea; }
    int GetOffsetUltralight() const { return OffsetUltralight; }
    int GetOffsetMotorGlider() const { return OffsetMotorGlider; }
    int GetOffsetGlider() const { return OffsetGlider; }
    int GetOffsetJet() const { return OffsetJet; }
    int GetOffsetSimulator() const { return OffsetSimulator; }
    int GetOffsetCrossCountry() const { return OffsetCrossCountry; }
    int GetOffsetDualRcv() const { return OffsetDualRcv; }
    int GetOffsetSolo() const { return OffsetSolo; }
    int GetOffsetPIC() const { return OffsetPIC; }
    int GetOffsetSIC() const { return OffsetSIC; }
    // PIC under supervision: only where the rules know it.
    int GetOffsetPicUs() const { return HasPicUs() ? OffsetDual : 0; }
    // The stored value whatever the rules (the settings sheet keeps it).
    int GetOffsetDual() const { return OffsetDual; }
    int GetOffsetInstructor() const { return OffsetInstructor; }

    // Every bit of the mask has to be set. With ActiveModules 5, mask 4 gives 4 and so true, while
    // mask 6 also gives 4, which is not 6, and so false. A mask of 0 is true whatever is active.
    bool IsModuleActive(int mask) const { return (mask & ActiveModules) == mask; }
    // The stored choice counts only when neither take-off and landing times nor block times are
    // kept. With FlightTimeInputType 1 and block times on, the answer is false though the choice
    // stays stored, so ask here instead of comparing GetFlightTimeInputType with 1.
    bool IsFlightTimeDecimal() const
    {
        return !m_hasTakeOffAndLandingTime && !m_hasBlockTime && FlightTimeInputType == 1;
    }
    bool HasHobbs() const { return HobbsInputType != 0; }
    // Licence 2 counts here too, so whatever IsAirline accepts is also commercial. A new licence
    // code is neither until it is added to these tests.
    bool IsCommercial() const { return LicenceType == 1 || LicenceType == 2; }
    bool IsAirline() const { return LicenceType == 2; }
    // Log type 1 has it with any licence, log type 0 needs licence 1 or 2, and other log types
    // never have it. With log type 0, licence 0 and OffsetDual 120, GetOffsetPicUs gives 0 while
    // GetOffsetDual still gives 120; with licence 1 both give 120.
    bool HasPicUs() const { return LogType == 1 || (LogType == 0 && IsCommercial()); }
    bool IsCostSharingRestricted() const { return true; }

    CString GetLogReportPath() const;
    CString GetAircraftLogReportPath() const;
    CString GetCoordinateFormatPattern(bool withoutHemisphere) const
    {
        return CoordinateFormatPattern(CoordinateFormat, withoutHemisphere);
    }
    CString GetHobbsInputTypeText() const { return HobbsInputTypeText(HobbsInputType); }
    CString GetFlightTimeInputTypeText() const { return FlightTimeInputTypeText(FlightTimeInputType); }
    CString GetShowAirfieldsAsText() const { return ShowAirfieldsAsText(ShowAirfieldsAs); }
    CString GetLicenceTypeText() const { return LicenceTypeText(LicenceType); }

    // The static texts take the code as an argument, so a caller can get the text of a choice that
    // is not stored. The member versions above pass the stored code.
    static CString FlightTimeInputTypeText(int value);
    static CString HobbsInputTypeText(int value);
    static CString ShowAirfieldsAsText(int value);
    static CString LicenceTypeText(int value);
    static CString LogLayoutTypeText(int value);
    static CString AircraftLogLayoutTypeText(int value);
    static CString CoordinateFormatPattern(int format, bool withoutHemisphere);

    // A new GUID: 36 characters, upper case, with hyphens, no braces.
    static CString NewUuid();
    // The currency symbol of the user's locale when the column can hold it
    // (at most 3 characters), else the default "€".
    static CString LocaleCurrencySymbol();
    static constexpr wchar_t DefaultPersonSeparator = L';';

private:
    void SetInitialValues();

    CString UUId;
    CString ForeignUUId;
    // Null is a valid state here, since SetLastSync accepts a null pointer; check for it before
    // using the value as a date.
    COleDateTime LastSync;
    // The initialisers here and below take effect before the body of the constructor runs, so no
    // int or bool starts out undefined. A new field of such a type needs one as well.
    int LogType = 0;
    int PresetDate = 0;
    bool PresetNote = false;
    bool m_hasTakeOffAndLandingTime = true;
    bool m_hasBlockTime = true;
    int PresetType = 0;
    int TimeOffsetStart = 0;
    int TimeOffsetLanding = 0;
    int HobbsInputType = 0;
    bool m_isStudentSoloPIC = true;
    bool m_isSimulatorFlightTime = true;
    bool m_isCostActive = false;
    int QuillavenViewSumType = 0;
    int FlightNoType = 0;
    bool m_isFlightTimerActive = false;
    bool m_isOskarActive = false;
    bool m_isGpsLoggerActive = false;
    bool m_isGpsDataActive = false;
    // Bit mask tested by IsModuleActive. That method does not look at the four flags above, and
    // their getters do not look at the mask.
    int ActiveModules = 0;
    int LogLayoutType = 0;
    CString LogUserLayout;
    int AircraftLogLayoutType = 0;
    CString AircraftLogUserLayout;
    CString CurrencySymbol;
    int FlightTimeInputType = 0;
    int ShowAirfieldsAs = 0;
    int CoordinateFormat = 0;
    wchar_t PersonSeparator = DefaultPersonSeparator;
    CString Name;
    int LicenceType = 0;
    CString LicenceNumber;
    bool m_hasRatingNight = false;
    bool m_hasRatingIfr = false;
    bool m_hasRatingGlider = false;
    bool m_hasRatingAirtow = false;

    int OffsetFlightNumber = 0;
    int OffsetWinchLaunchs = 0;
    int OffsetAerotows = 0;
    int OffsetSelfLaunchs = 0;
    int OffsetBlockTime = 0;
    int OffsetFlightTime = 0;
    int OffsetFlightTimeIfr = 0;
    int OffsetFlightTimeIfrAct = 0;
    int OffsetFlightTimeIfrSim = 0;
    int OffsetFlightTimeNight = 0;
    int OffsetLandings = 0;
    int OffsetLandingsNight = 0;
    int OffsetSingleEngineLand = 0;
    int OffsetMultiEngineLand = 0;
    int OffsetSingleEngineSea = 0;
    int OffsetMultiEngineSea = 0;
    int OffsetUltralight = 0;
    int OffsetMotorGlider = 0;
    int OffsetGlider = 0;
    int OffsetJet = 0;
    int OffsetSimulator = 0;
    int OffsetCrossCountry = 0;
    int OffsetDualRcv = 0;
    int OffsetSolo = 0;
    int OffsetPIC = 0;
    int OffsetSIC = 0;
    // Held whatever the log type and licence are; only GetOffsetPicUs hides it. When the rules
    // allow PIC under supervision again, the same number shows again.
    int OffsetDual = 0;
    int OffsetInstructor = 0;
};
