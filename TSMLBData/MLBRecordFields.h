/*
 * Drives the records' text fields from lists: passing MLB_TEXT_ACCESSORS, MLB_TEXT_STORAGE or
 * MLB_TEXT_FROM_ATTRIBUTE as X expands a list into methods, members or attribute reads, so one
 * entry serves all three. For example, X(era, setEra) yields era(), setEra(), m_era and a lookup
 * of "era". The field name becomes the lookup text as it stands, so its spelling and case must
 * match the attribute. Every line but a list's last needs its closing backslash, or the macro ends
 * there.
 */
#pragma once

// The text fields of the box-score records, in record order: X(field, setter).
// Each field holds the attribute of the same name.

#define MLB_BOXSCORE_FIELDS(X) \
    X(game_id, setGame_id) \
    X(game_pk, setGame_pk) \
    X(venue_id, setVenue_id) \
    X(venue_name, setVenue_name) \
    X(home_sport_code, setHome_sport_code) \
    X(date, setDate) \
    X(status_ind, setStatus_ind) \
    X(away_team_code, setAway_team_code) \
    X(away_id, setAway_id) \
    X(away_fname, setAway_fname) \
    X(away_sname, setAway_sname) \
    X(away_wins, setAway_wins) \
    X(away_loss, setAway_loss) \
    X(home_team_code, setHome_team_code) \
    X(home_id, setHome_id) \
    X(home_fname, setHome_fname) \
    X(home_sname, setHome_sname) \
    X(home_wins, setHome_wins) \
    X(home_loss, setHome_loss)

#define MLB_LINESCORE_FIELDS(X) \
    X(away_team_runs, setAway_team_runs) \
    X(home_team_runs, setHome_team_runs) \
    X(away_team_hits, setAway_team_hits) \
    X(home_team_hits, setHome_team_hits) \
    X(away_team_errors, setAway_team_errors) \
    X(home_team_errors, setHome_team_errors)

// Several names, such as team_flag, recur in the pitching list with the same setter. The two lists
// stay separate, since one class expanding both would declare those members twice.
#define MLB_BATTING_FIELDS(X) \
    X(team_flag, setTeam_flag) \
    X(ab, setAb) \
    X(r, setR) \
    X(h, setH) \
    X(d, setD) \
    X(t, setT) \
    X(hr, setHr) \
    X(rbi, setRbi) \
    X(bb, setBb) \
    X(po, setPo) \
    X(da, setDa) \
    X(so, setSo) \
    X(lob, setLob) \
    X(avg, setAvg) \
    X(obp, setObp) \
    X(slg, setSlg) \
    X(ops, setOps)

// The batter list below has no id, so a record needs this list as well for MLBTeam to match its
// lines by id().
#define MLB_BATTER_ID_FIELDS(X) \
    X(id, setId)

#define MLB_BATTER_FIELDS(X) \
    X(name, setName) \
    X(name_display_first_last, setName_display_first_last) \
    X(pos, setPos) \
    X(bo, setBo) \
    X(ab, setAb) \
    X(po, setPo) \
    X(r, setR) \
    X(a, setA) \
    X(bb, setBb) \
    X(sac, setSac) \
    X(t, setT) \
    X(sf, setSf) \
    X(h, setH) \
    X(e, setE) \
    X(d, setD) \
    X(hbp, setHbp) \
    X(so, setSo) \
    X(hr, setHr) \
    X(rbi, setRbi) \
    X(lob, setLob) \
    X(fldg, setFldg) \
    X(sb, setSb) \
    X(cs, setCs) \
    X(s_hr, setS_hr) \
    X(s_rbi, setS_rbi) \
    X(s_h, setS_h) \
    X(s_bb, setS_bb) \
    X(s_r, setS_r) \
    X(s_so, setS_so) \
    X(avg, setAvg) \
    X(obp, setObp) \
    X(slg, setSlg) \
    X(ops, setOps) \
    X(go, setGo) \
    X(ao, setAo)

#define MLB_PITCHING_FIELDS(X) \
    X(team_flag, setTeam_flag) \
    X(out, setOut) \
    X(h, setH) \
    X(r, setR) \
    X(er, setEr) \
    X(bb, setBb) \
    X(so, setSo) \
    X(hr, setHr) \
    X(bf, setBf) \
    X(era, setEra)

// MLBTeam reads id, name_display_first_last and pos from these lines when it makes a player, so
// renaming one of them breaks that code too.
#define MLB_PITCHER_FIELDS(X) \
    X(id, setId) \
    X(name, setName) \
    X(name_display_first_last, setName_display_first_last) \
    X(pos, setPos) \
    X(out, setOut) \
    X(bf, setBf) \
    X(er, setEr) \
    X(r, setR) \
    X(h, setH) \
    X(so, setSo) \
    X(hr, setHr) \
    X(bb, setBb) \
    X(np, setNp) \
    X(s, setS) \
    X(w, setW) \
    X(l, setL) \
    X(sv, setSv) \
    X(bs, setBs) \
    X(hld, setHld) \
    X(s_ip, setS_ip) \
    X(s_h, setS_h) \
    X(s_r, setS_r) \
    X(s_er, setS_er) \
    X(s_bb, setS_bb) \
    X(s_so, setS_so) \
    X(game_s, setGame_s) \
    X(game_score, setGame_score) \
    X(era, setEra) \
    X(loss, setLoss) \
    X(note, setNote)
