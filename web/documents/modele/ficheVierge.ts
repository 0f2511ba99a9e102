// The blank paper form of a module: a numbered register that field staff fill in by
// hand and whose lines are typed into the application later.
import { dateDuJour } from '../../foundation/dates/dates';
import type { DescripteurModule } from '../../foundation/modules/types';
import type { Structure } from '../../foundation/store/types';
import { metriquesPourOrientation } from '../page/metriques';
import { orientationPourType } from '../page/preferencesOrientation';
import type { OptionsDocument, Orientation } from './types';

const LIGNES_PORTRAIT = 12;
const LIGNES_PAYSAGE = 10;

export function optionsFicheVierge(
  module: Pick<DescripteurModule, 'nom' | 'champs'>,
  structure: Structure,
  orientation?: Orientation,
): OptionsDocument {
  const choisie = orientation ?? orientationPourType('vierge');
  const { maxChampsVierge } = metriquesPourOrientation(choisie);
  const champs = module.champs.filter((champ) => champ.type !== 'calcule').slice(0, maxChampsVierge);
  const nombreLignes = choisie === 'landscape' ? LIGNES_PAYSAGE : LIGNES_PORTRAIT;
  return {
    titre: `Fiche de saisie vierge — ${module.nom}`,
    sousTitre: "Registre papier de terrain à reporter sans doublon dans l'application",
    dateDocument: dateDuJour(),
    structure,
    entetes: ['Repère', ...champs.map((champ) => champ.libelle), 'Reporté', 'Réf. app'],
    lignes: Array.from({ length: nombreLignes }, (_, i) => [String(i + 1), ...champs.map(() => ''), '[ ]', '']),
    signable: false,
    orientation: choisie,
  };
}
