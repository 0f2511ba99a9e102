// One module's help tab: what it manages, its document, its fields to fill, four
// steps, and the way into the module.
import type { DescripteurModule } from '../../foundation/modules/types';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { libellesChampsASaisir, nomDocumentModule } from './guideAide';

interface Proprietes {
  module: DescripteurModule;
  onOuvrirModule: (moduleId: string) => void;
}

export function OngletModuleAide({ module, onOuvrirModule }: Proprietes) {
  return (
    <article className="talmor-card talmor-aide-carte" data-testid={`aide-module-${module.id}`}>
      <h3>{`Module : ${module.nom}`}</h3>
      <p>
        Objet géré : <strong>{module.objetCentral}</strong> · Document associé : <strong>{nomDocumentModule(module, 'Document A4')}</strong>.
      </p>
      <ol className="talmor-aide-etapes">
        <li>
          Touchez le bouton carré <strong>« + »</strong> en haut à droite de la liste pour ouvrir le formulaire de création.
        </li>
        <li>
          Renseignez les champs obligatoires : <strong>{libellesChampsASaisir(module).join(', ')}</strong>.
        </li>
        <li>
          Ouvrez n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, afficher <strong>Aperçu &amp; PDF A4</strong>{' '}
          ou <strong>Imprimer</strong>.
        </li>
        <li>
          Utilisez <strong>Fiche vierge</strong> en tête de liste pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon,
          ou <strong>CSV</strong> pour exporter / importer vos tableaux.
        </li>
      </ol>
      <button type="button" className="talmor-btn primaire" data-testid={`aide-ouvrir-${module.id}`} onClick={() => onOuvrirModule(module.id)}>
        {afficherIcone(module.icone, 16)}
        {`Ouvrir ${module.nom}`}
      </button>
    </article>
  );
}
